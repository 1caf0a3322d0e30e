import type { ArchiveSummary, FileX, ProfileLink } from './types/archive';
import type { Host } from './client';
import { host } from './connection';

export type ProfileField =
  'name' | 'gender' | 'birthday' | 'phone' | 'email' | 'city' | 'politicalStatus';

/** One change to the open archive; positions count from 0. */
export type ArchiveEdit =
  | { kind: 'profileField'; field: ProfileField; value: string }
  | { kind: 'links'; links: ProfileLink[] }
  | { kind: 'deleteLink'; index: number }
  | { kind: 'sectionTitle'; sectionId: string; title: string }
  | { kind: 'addSection'; sectionType: string }
  | { kind: 'moveSection'; from: number; to: number }
  | { kind: 'deleteSection'; sectionId: string }
  | { kind: 'addItem'; sectionId: string }
  | { kind: 'moveItem'; sectionId: string; from: number; to: number }
  | { kind: 'deleteItem'; sectionId: string; index: number }
  | { kind: 'itemField'; sectionId: string; index: number; field: string; value: string }
  /** A list field as typed: `final` false while typing, true when the field is left. */
  | {
      kind: 'itemList';
      sectionId: string;
      index: number;
      field: string;
      text: string;
      final: boolean;
    };

/**
 * What a flow of the core did: "done", "refused" (the input or the situation did not allow it)
 * or "failed" (the files could not be written), with the line to show. Decide by `kind`.
 */
export interface FlowOutcome {
  ok: boolean;
  kind: 'done' | 'refused' | 'failed';
  message: string;
}

export interface SaveOutcome extends FlowOutcome {
  /** The archive has no name yet: the library dialog should open. */
  openLibrary: boolean;
}

export interface NameAndSaveOutcome extends FlowOutcome {
  clearPendingName: boolean;
}

/** Why the open archive would be left: the window closes, or the page goes on to another. */
export type LeaveOccasion = 'closing' | 'goingOn';
/** The answers to the question before unsaved archive edits would be dropped. */
export type LeaveAnswer = 'save' | 'discard' | 'cancel';

/** The core's question before unsaved archive edits would be dropped: draw it as it is. */
export interface LeaveQuestion {
  title: string;
  text: string;
  choices: { answer: LeaveAnswer; label: string }[];
}

/**
 * Where an answer leads: leave (after a save, whose line is `message`), stay, stay while the
 * archive is named first, or stay after a failed save (`message` says why).
 */
export interface LeaveStep {
  next: 'leave' | 'stay' | 'nameFirst' | 'saveFailed';
  message: string;
}

/** An archive read or made by the library dialog, with the name it is stored under. */
export interface OpenedArchive {
  archive: FileX;
  name: string;
}

/** The open archive and the archive library. */
export function archiveMethods(client: Host) {
  return {
    // The archive page's flows; the core edits and saves, the page shows the outcome.
    /** Resolves once applied; rejects with the refusal to show. */
    edit: (edit: ArchiveEdit) => client.call<null>('archive.edit', { edit }),
    makeCurrent: (archive: FileX, name: string) =>
      client.call<{ message: string }>('archive.makeCurrent', { archive, name }),
    save: () => client.call<SaveOutcome>('archive.save'),
    /** What to ask before the open archive is left; null when it has no unsaved edits. */
    leaveQuestion: (occasion: LeaveOccasion) =>
      client.call<LeaveQuestion | null>('archive.leaveQuestion', { occasion }),
    /** Carries out the answer to the leave question (saving, when chosen). */
    answerLeave: (answer: LeaveAnswer) => client.call<LeaveStep>('archive.answerLeave', { answer }),
    /** Takes back the newest deletion, move or merge; the message says which ("已撤销…"). */
    undo: () => client.call<FlowOutcome>('archive.undo'),
    /** Null when no archive is open. */
    nameAndSave: (name: string) =>
      client.call<NameAndSaveOutcome | null>('archive.nameAndSave', { name }),

    // The library: archives stored by name in the archives folder. The dialog's operations
    // resolve with what it needs or reject with the exact message to show in its banner.
    list: () => client.call<ArchiveSummary[]>('archive.list'),
    /** Reads, parses and validates the stored archive. */
    open: (name: string) => client.call<OpenedArchive>('archive.open', { name }),
    /** Stores a blank archive under the (sanitised) name. */
    create: (name: string) => client.call<OpenedArchive>('archive.create', { name }),
    rename: (oldName: string, newName: string) =>
      client.call<ArchiveSummary>('archive.rename', { oldName, newName }),
    remove: (name: string) => client.call<null>('archive.delete', { name }),
  };
}

export const archiveApi = archiveMethods(host);
