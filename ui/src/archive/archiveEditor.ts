import type { ArchiveEdit } from '../bridge';

/** How the page's parts send edits of the open archive to the core. */
export interface ArchiveEditor {
  /** For fields: rejects when the core refuses, so the field goes back to its text. */
  commit: (edit: ArchiveEdit) => Promise<void>;
  /** For buttons: a refusal only shows in the banner. */
  apply: (edit: ArchiveEdit) => void;
}
