import type { FileX } from './types/archive';
import type { ResumeDiff } from './types/marks';
import type { ResumeDocument, ResumePatch, Theme } from './types/resume';
import type { FlowOutcome } from './archive';
import type { Host } from './client';
import { host } from './connection';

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

/**
 * The check before an export: on "done", the name to offer, any warnings in one line and,
 * while the resume says what its archive does not hold, their count and the question to ask.
 */
export interface ExportCheck extends FlowOutcome {
  name?: string;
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

/** A file an export wrote. */
export interface ExportedFile {
  path: string;
}

/** The current resume, the resumes kept by the core, the themes file and the open formats. */
export function resumeMethods(client: Host) {
  return {
    setJd: (text: string) => client.call<null>('resume.setJd', { text }),
    setTargetCompany: (text: string) => client.call<null>('resume.setTargetCompany', { text }),
    setTargetRole: (text: string) => client.call<null>('resume.setTargetRole', { text }),
    set: (document: ResumeDocument | null) => client.call<null>('resume.set', { document }),
    patch: (patch: ResumePatch) => client.call<null>('resume.patch', { patch }),
    /** A new resume from `archive` with the editor theme; changes no state. */
    buildFromArchive: (archive: FileX, templateId?: string) =>
      client.call<ResumeDocument>(
        'resume.buildFromArchive',
        templateId === undefined ? { archive } : { archive, templateId },
      ),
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

    /**
     * The check before "导出 PDF", on the current resume: refused without one or while it has
     * errors; else the file name to offer and, when it warns, the notice "导出提示：…".
     */
    checkExport: () => client.call<ExportCheck>('resume.checkExport'),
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

    // The open formats: each export asks where to save through a native dialog and resolves with
    // the written file, or null when the user cancelled; it rejects with the message to show.
    /** The open archive, or the current resume as it shows, as a JSON Resume file. */
    exportJsonResume: (source: 'archive' | 'resume') =>
      client.call<ExportedFile | null>('resume.exportJsonResume', { source }),
    /** The current resume as a Word (.docx) file, in one column. */
    exportWord: () => client.call<ExportedFile | null>('resume.exportWord'),
    /** Puts the current resume on the clipboard as Markdown, in reading order. */
    copyMarkdown: () => client.call<{ characters: number }>('resume.copyMarkdown'),
    /** The resume on the clipboard as plain text, for forms that show Markdown as it is. */
    copyPlainText: () => client.call<{ characters: number }>('resume.copyPlainText'),
  };
}

export const resumeApi = resumeMethods(host);
