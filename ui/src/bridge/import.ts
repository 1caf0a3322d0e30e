import type { Host } from './client';
import { host } from './connection';

export type ImportKind = 'resumex' | 'docx' | 'pdf' | 'json';

/** A file the user chose to import: its full path, its name and its kind. */
export interface PickedImportFile {
  path: string;
  name: string;
  kind: ImportKind;
}

/** One thing an import adds: a profile field, a link or an item (see ImportReview). */
export interface ImportReviewEntry {
  /** Stable for the same imported archive; what the merge is told to keep. */
  id: string;
  /** The profile field it fills ("email"); "" for links and items. */
  field: string;
  title: string;
  detail: string;
}

/** The entries that land in one place: the profile, the links or one section. */
export interface ImportReviewGroup {
  kind: 'profile' | 'links' | 'section';
  /** The section's title; "" for profile and links. */
  title: string;
  sectionType: string;
  /** A section added whole: its own id; "" when the items join a section already there. */
  newSectionId: string;
  entries: ImportReviewEntry[];
}

/** A profile field of the import that a merge leaves as the archive has it. */
export interface ImportKeptField {
  field: string;
  /** The archive's value, which stays. */
  current: string;
  /** The import's value, which is not taken. */
  imported: string;
}

/**
 * What an import adds, as the core lists it, in the order of the archive, and, merging, the
 * profile fields it does not take (none in a summary).
 */
export interface ImportReview {
  groups: ImportReviewGroup[];
  notImported: ImportKeptField[];
}

/** What becomes of the open archive when an import arrives ("new": it has nothing unsaved). */
export type ImportChoice = 'save_then_new' | 'discard_then_new' | 'new' | 'merge' | 'cancel';

/**
 * The step of an import the core names; the page draws it and answers with its `id`. Only
 * "choose" and "review" wait for an answer; every other kind ends the import, with `message`
 * for the page's outcome line ("superseded": a later import took its place, nothing to show).
 */
export type ImportStep =
  | {
      kind: 'choose';
      id: string;
      /** Why the choice is asked again; "" the first time. */
      message: string;
      /** The open archive as the question names it. */
      archiveLabel: string;
      /** The choices offered, in the order shown. */
      choices: ImportChoice[];
    }
  | {
      kind: 'review';
      id: string;
      message: string;
      /** "merge": boxes for what goes in; "new": a summary of the archive opened as new. */
      mode: 'merge' | 'new';
      /** Where the way back leads: to the choice, or out of the import. */
      back: 'choice' | 'cancel';
      review: ImportReview;
    }
  | {
      kind: 'openedAsNew';
      id: string;
      message: string;
      /** The name offered. */ pendingName: string;
    }
  | { kind: 'merged' | 'cancelled' | 'failed' | 'superseded'; id: string; message: string };

/** The user's answer to the step an import waits at. */
export type ImportAnswer =
  | { kind: 'choose'; choice: ImportChoice }
  | { kind: 'confirm'; accepted: string[] }
  | { kind: 'back' };

/**
 * Importing an outside file into the archive page. The import is held in the core under an id
 * while the user answers its steps; each call rejects with the exact message the page shows.
 */
export function importMethods(client: Host) {
  return {
    /** Asks the user for a file; null when none was chosen. Rejects an unknown kind. */
    pickFile: () => client.call<PickedImportFile | null>('import.pickFile'),
    /** Reads and converts the file (the model for Word and PDF) and names the first step. */
    start: (file: PickedImportFile) =>
      client.call<ImportStep>('import.start', { path: file.path, kind: file.kind }),
    /** The user's answer to the step the import `id` waits at; names the next step. */
    answer: (id: string, answer: ImportAnswer) =>
      client.call<ImportStep>('import.answer', { id, answer }),
    /** "停止": the import under way answers "已停止导入。", one waiting for an answer is dropped. */
    stop: () => client.call<null>('import.stop'),
  };
}

export const importApi = importMethods(host);
