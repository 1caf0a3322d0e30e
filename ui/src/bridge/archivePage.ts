import type { FileX, ProfileLink } from '../archive/types';
import { host } from './services';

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

/** The archive page's flows; the core edits and saves, the page shows the outcome. */
export const archivePage = {
  /** Resolves once applied; rejects with the refusal to show. */
  edit: (edit: ArchiveEdit) => host.call<null>('archive.edit', { edit }),
  openArchive: (archive: FileX, name: string) =>
    host.call<{ message: string }>('archivePage.openArchive', { archive, name }),
  save: () => host.call<SaveOutcome>('archivePage.save'),
  /** Takes back the newest deletion of a section, an item or a link. */
  undoDeletion: () => host.call<FlowOutcome>('archivePage.undoDeletion'),
  /** Null when no archive is open. */
  nameAndSave: (name: string) =>
    host.call<NameAndSaveOutcome | null>('archivePage.nameAndSave', { name }),
};
