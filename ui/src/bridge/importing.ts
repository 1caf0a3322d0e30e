import type { FileX } from '../archive/types';
import { host } from './services';

export type ImportKind = 'resumex' | 'docx' | 'pdf' | 'json';

/** A file the user chose to import: its full path, its name and its kind. */
export interface PickedImportFile {
  path: string;
  name: string;
  kind: ImportKind;
}

/**
 * Importing an outside file into the archive page. Each call rejects with the exact message the
 * page shows.
 */
export const importing = {
  /** Asks the user for a file; null when none was chosen. Rejects an unknown kind. */
  pickFile: () => host.call<PickedImportFile | null>('import.pickFile'),
  /** The file as an archive: read directly (.resumex) or converted by the model. */
  load: (file: PickedImportFile) =>
    host.call<FileX>('import.load', { path: file.path, kind: file.kind }),
  /** Stops the import under way: its `load` rejects with "已停止导入。". */
  stop: () => host.call<null>('import.stop'),
  /** Makes the imported archive the current one, without a name; gives the name to offer. */
  openAsNew: (archive: FileX) =>
    host.call<{ pendingName: string }>('import.openAsNew', { archive }),
  /** The current archive with the imported one merged in; changes no state. */
  merge: (current: FileX, imported: FileX) =>
    host.call<FileX>('import.merge', { current, imported }),
};
