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

export const resumeModel = {
  /** The findings of the resume check for `document`, in the order the check makes them. */
  diagnose: (document: unknown) => host.call<Diagnostic[]>('resume.diagnose', { document }),
};
