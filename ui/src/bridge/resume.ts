import type { FileX } from './types/archive';
import type { ResumeDiff } from './types/marks';
import type { ArchiveSource } from './types/match';
import type { CoverLetterField, Theme } from './types/resume';
import type { FlowOutcome } from './archive';
import type { Host } from './client';
import { host } from './connection';

/** Where a text on the preview comes from in the resume; positions count from 0. */
export type EditTarget =
  | { kind: 'profile'; field: string }
  | { kind: 'link'; index: number; part: 'label' | 'url' }
  | { kind: 'sectionTitle'; sectionId: string }
  | { kind: 'itemField'; sectionId: string; item: number; field: string }
  /** One bullet of a list field; `insert` is a new bullet to be put at position `bullet`. */
  | {
      kind: 'bullet';
      sectionId: string;
      item: number;
      field: string;
      bullet: number;
      insert?: boolean;
    }
  /** A text of the cover letter other than its paragraphs. */
  | { kind: 'letter'; field: CoverLetterField }
  /** One paragraph of the cover letter; `insert` is a new paragraph to be put at `index`. */
  | { kind: 'letterParagraph'; index: number; insert?: boolean };

/**
 * One change the resume page makes, each one version to go back to. The core turns it into
 * the patch of the resume as it is when the change arrives; an emptied bullet goes away.
 */
export type ResumeEdit =
  | { kind: 'text'; target: EditTarget; text: string }
  /** Theme members set; the others stay. */
  | { kind: 'theme'; theme: Theme }
  /** Without a resume, the first one is built from the open archive in this template. */
  | { kind: 'template'; templateId: string }
  | { kind: 'sectionVisible'; sectionId: string; visible: boolean };

/** One stored resume as the library lists it. */
export interface StoredResumeRow {
  id: string;
  /** Its given name, else company and role, else the person's name. */
  title: string;
  company: string;
  role: string;
  /** ISO time of the last change. */
  updatedAt: string;
  /** The archive it was made from, by name; null when that had none. */
  archiveName: string | null;
  /** It is the resume on the resume page. */
  current: boolean;
}

export interface ResumeListing extends FlowOutcome {
  resumes: StoredResumeRow[];
}

/** A named copy of a complete theme, kept in the themes file. */
export interface ThemePreset {
  name: string;
  theme: Theme;
}

/** A change in the dialog "管理主题": the list to show and the outcome. */
export interface PresetsOutcome extends FlowOutcome {
  presets: ThemePreset[];
}

/** An export format of the core's registry, by its id. */
export type ExportFormat = 'pdf' | 'word' | 'jsonResume' | 'text' | 'markdown';
/**
 * What an export writes out: the current resume, the open archive (JSON Resume only) or the
 * resume's cover letter (PDF printed from the letter view, Word, text).
 */
export type ExportSource = 'resume' | 'archive' | 'letter';

/**
 * The check before an export, as the core's policy for the format has it: on "done", the file
 * name it proposes, whether the page prints the preview (PDF), any warnings in one line and,
 * while the resume says what its archive does not hold, their count and the question to ask.
 */
export interface ExportCheck extends FlowOutcome {
  fileName?: string;
  printed?: boolean;
  notice?: string;
  unverified?: number;
  /** "有 N 处内容在档案中找不到，仍要导出？" */
  question?: string;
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

/** A version to compare with: the resume before the latest agent run, or a kept version. */
export type ChangeBaseId = 'lastRun' | number;
export interface ChangeBase {
  id: ChangeBaseId;
  updatedAt: string;
}

/**
 * What an export's writer did: wrote a file (`path`), copied to the clipboard (`message` to
 * show), or made ready a print the page starts now (`id` of the export, `title` of the print).
 */
export interface ExportWritten {
  path?: string;
  message?: string;
  characters?: number;
  id?: number;
  title?: string;
}

/** The current resume, the resumes kept by the core, the themes file and the open formats. */
export function resumeMethods(client: Host) {
  return {
    setJd: (text: string) => client.call<null>('resume.setJd', { text }),
    setTargetCompany: (text: string) => client.call<null>('resume.setTargetCompany', { text }),
    setTargetRole: (text: string) => client.call<null>('resume.setTargetRole', { text }),
    /** One edit of the resume page; the core makes it on the resume as it is now. */
    edit: (edit: ResumeEdit) => client.call<null>('resume.edit', { edit }),
    /** The JSON editor's document replaces the resume; missing parts come from the current one. */
    replaceDocument: (document: Record<string, unknown>) =>
      client.call<null>('resume.replaceDocument', { document }),
    /** A saved theme completed over the default theme, made the editor theme and applied. */
    applyThemePreset: (theme: Theme) => client.call<null>('resume.applyThemePreset', { theme }),
    resetEditorTheme: () => client.call<null>('resume.resetEditorTheme'),
    /** The picture of the current resume as the core holds it now; null removes it. */
    setAvatar: (dataUrl: string | null) => client.call<null>('resume.setAvatar', { dataUrl }),
    /**
     * The resume page's "打开": the archive becomes current on both pages and the resume is
     * rebuilt from it in the template in use ("已加载档案：{name}" in the feed).
     */
    openArchive: (archive: FileX, name: string) =>
      client.call<null>('resume.openArchive', { archive, name }),
    /**
     * "加入简历": the archive item or skill that holds a requirement, shown in the resume as one
     * version to go back to; the archive is only read. Rejects with the core's refusal.
     */
    addFromArchive: (source: ArchiveSource) =>
      client.call<null>('resume.addFromArchive', { source }),
    undo: () => client.call<null>('resume.undo'),
    /**
     * "撤销本次生成": the resume as before the latest agent run, its versions dropped as one
     * step (the feed says whether it was done; offered only while the state's `canUndoRun`).
     */
    undoRun: () => client.call<null>('resume.undoRun'),
    clearVersions: () => client.call<null>('resume.clearVersions'),

    // The resumes kept by the core ("简历库"). Every call resolves with the outcome to show.
    /** Newest first; damaged files met on the way are reported in the message. */
    list: () => client.call<ResumeListing>('resume.list'),
    open: (id: string) => client.call<FlowOutcome>('resume.open', { id }),
    rename: (id: string, name: string) => client.call<FlowOutcome>('resume.rename', { id, name }),
    duplicate: (id: string) => client.call<FlowOutcome>('resume.duplicate', { id }),
    remove: (id: string) => client.call<FlowOutcome>('resume.delete', { id }),

    // The dialog "管理主题". Each change takes the list as the dialog shows it and resolves
    // with the list to show and the line to say (none when the file could not be written).
    /** The stored presets; an empty list when nothing can be read (never rejects). */
    loadThemePresets: () => client.call<ThemePreset[]>('resume.loadThemePresets'),
    /** "保存当前": a copy of the current resume's `theme` under `name`. */
    addThemePreset: (presets: ThemePreset[], name: string, theme: Theme) =>
      client.call<PresetsOutcome>('resume.addThemePreset', { presets, name, theme }),
    renameThemePreset: (presets: ThemePreset[], oldName: string, newName: string) =>
      client.call<PresetsOutcome>('resume.renameThemePreset', { presets, oldName, newName }),
    deleteThemePreset: (presets: ThemePreset[], name: string) =>
      client.call<PresetsOutcome>('resume.deleteThemePreset', { presets, name }),

    /** The next step of the search for a theme that fits `theme`'s resume onto one page. */
    fitOnePage: (theme: Theme, measured: FitMeasurement[]) =>
      client.call<FitStep>('resume.fitOnePage', { theme, measured }),
    /** The versions "显示改动" can compare with, newest first ("lastRun": before the latest run). */
    changeBases: () => client.call<ChangeBase[]>('resume.changeBases'),
    /**
     * What changed in the current resume since `since` (null: the latest run, else the newest
     * version); null when there is nothing to compare with.
     */
    changes: (since: ChangeBaseId | null) =>
      client.call<{ since: ChangeBaseId; diff: ResumeDiff } | null>('resume.changes', { since }),

    // Every export, named by its format: the core checks, names and writes it, through the
    // host's dialogs, clipboard or printing.
    /** The check before an export of `format`, refused when there is nothing to export. */
    prepareExport: (format: ExportFormat, source: ExportSource = 'resume') =>
      client.call<ExportCheck>('resume.prepareExport', { format, source }),
    /**
     * Writes the export; null when the user cancelled its dialog. `pages` is the text of each
     * preview page, which a printed PDF is checked against. Rejects with the message to show.
     */
    export: (format: ExportFormat, source: ExportSource = 'resume', pages: string[] = []) =>
      client.call<ExportWritten | null>('resume.export', { format, source, pages }),
  };
}

export const resumeApi = resumeMethods(host);
