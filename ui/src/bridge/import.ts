import type { FileX } from './types/archive';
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

/**
 * Importing an outside file into the archive page. Each call rejects with the exact message the
 * page shows.
 */
export function importMethods(client: Host) {
  return {
    /** Asks the user for a file; null when none was chosen. Rejects an unknown kind. */
    pickFile: () => client.call<PickedImportFile | null>('import.pickFile'),
    /** The file as an archive: read directly (.resumex) or converted by the model. */
    load: (file: PickedImportFile) =>
      client.call<FileX>('import.load', { path: file.path, kind: file.kind }),
    /** Stops the import under way: its `load` rejects with "已停止导入。". */
    stop: () => client.call<null>('import.stop'),
    /** Makes the imported archive the current one, without a name; gives the name to offer. */
    openAsNew: (archive: FileX) =>
      client.call<{ pendingName: string }>('import.openAsNew', { archive }),
    /** What merging into the open archive would add; changes nothing. */
    reviewMerge: (imported: FileX) => client.call<ImportReview>('import.reviewMerge', { imported }),
    /** The imported archive as it would open as new; changes nothing. */
    summarize: (imported: FileX) => client.call<ImportReview>('import.summarize', { imported }),
    /** Merges only the entries with the `accepted` ids into the open archive, in one edit. */
    applyMerge: (imported: FileX, accepted: readonly string[]) =>
      client.call<null>('import.applyMerge', { imported, accepted }),
  };
}

export const importApi = importMethods(host);
