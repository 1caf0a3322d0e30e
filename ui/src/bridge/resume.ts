import type { ResumeDiff } from '../resume/marks';
import type { Theme } from '../resume/types';
import { host } from './services';

/** A named copy of a complete theme, kept in the themes file. */
export interface ThemePreset {
  name: string;
  theme: Theme;
}

/** The themes file: the whole list is read and written at once. */
export const themePresets = {
  /** The stored presets; an empty list when nothing can be read (never rejects). */
  load: () => host.call<ThemePreset[]>('themePresets.load'),
  /** Replaces the stored list; rejects with the reason when the file cannot be written. */
  save: (presets: ThemePreset[]) => host.call<null>('themePresets.save', { presets }),
};

/** Pixel work done by the host. Pictures travel as data URLs. */
export const imageWork = {
  /**
   * The square of `source` starting at (x, y) with the given side, in source pixels, scaled to
   * 256 × 256 and encoded as JPEG; rejects when `source` is not a decodable image.
   */
  cropAvatar: (source: string, x: number, y: number, side: number) =>
    host.call<string>('image.cropAvatar', { source, x, y, side }),
  /**
   * The picture toned from `shadow` (black) to `highlight` (white), as a JPEG data URL;
   * rejects with "image load failed" when it cannot be decoded.
   */
  duotone: (source: string, highlight: string, shadow: string) =>
    host.call<string>('image.duotone', { source, highlight, shadow }),
};

/** What the core did with a send of the agent panel. */
export interface SendOutcome {
  /** True when the typed text was taken as a request, so the field empties. */
  clearInput: boolean;
}

/** The page's answer to an export that the agent asked for. */
export type ExportAnswer = { result: string } | { error: string };

export const agent = {
  /**
   * The panel's send action. Resolves as soon as the core has decided what to do; an agent
   * run goes on in the background while `agentBusy` is true.
   */
  send: (input: string) => host.call<SendOutcome>('agent.send', { input }),
  /** The panel's "停止": the run in progress stops at once and logs that it was stopped. */
  stop: () => host.call<null>('agent.stop'),
  /** Answers an `exportRequest` event with the export's result word or its failure. */
  answerExport: (id: number, answer: ExportAnswer) =>
    host.call<null>('agent.answerExport', { id, ...answer }),
};

/** One finding of the resume check: errors block an export, warnings do not. */
export interface Diagnostic {
  level: 'error' | 'warn';
  message: string;
}

/** What the page measured for a squeezed theme, with the real paginator. */
export interface FitMeasurement {
  level: number;
  pages: number;
  /** The height the content needs, against the height of one page, in px. */
  used: number;
  capacity: number;
}

/** The core's next step of "压缩到一页": measure a theme, apply a change, or refuse. */
export type FitStep =
  { measure: { level: number; theme: Theme } } | { apply: Theme } | { refuse: string };
/** The system's fonts. */
export const systemFonts = {
  /** The names among `families` that installed fonts answer to. */
  installed: (families: string[]) => host.call<string[]>('fonts.installed', { families }),
};

export const resumeModel = {
  /** The findings of the resume check for `document`, in the order the check makes them. */
  diagnose: (document: unknown) => host.call<Diagnostic[]>('resume.diagnose', { document }),
  /** The next step of the search for a theme that fits `theme`'s resume onto one page. */
  fitOnePage: (theme: Theme, measured: FitMeasurement[]) =>
    host.call<FitStep>('resume.fitOnePage', { theme, measured }),
  /** The versions "显示改动" can compare with, newest first ("lastRun": before the latest run). */
  changeBases: () => host.call<ChangeBase[]>('resume.changeBases'),
  /**
   * What changed in the current resume since `since` (null: the latest run, else the newest
   * version); null when there is nothing to compare with.
   */
  changes: (since: ChangeBaseId | null) =>
    host.call<{ since: ChangeBaseId; diff: ResumeDiff } | null>('resume.changes', { since }),
};

/** A version to compare with: the resume before the latest agent run, or a kept version. */
export type ChangeBaseId = 'lastRun' | number;
export interface ChangeBase {
  id: ChangeBaseId;
  updatedAt: string;
}

/**
 * How an export ended, as the core reports it once the file is written and read back: the
 * file and its folder with the check's verdict, or a cancelled dialog, or a failure.
 */
export interface ExportOutcome {
  id: number;
  cancelled?: boolean;
  file?: string;
  folder?: string;
  passed?: boolean;
  /** What a reader of the file would lose, one line each ("第 2 页：3 个词无法提取"). */
  problems?: string[];
  /** "导出检查通过", or the problems joined by "；". */
  summary?: string;
  error?: string;
}

export const pdfExport = {
  /** Hands the core the text of each preview page before printing; resolves with the export's id. */
  expect: (pages: string[]) => host.call<{ id: number }>('pdfExport.expect', { pages }),
  /** Opens the folder of a finished export in the system's file manager. */
  openFolder: (id: number) => host.call<null>('pdfExport.openFolder', { id }),
};
