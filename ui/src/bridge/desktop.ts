import type { ImportKind } from './importing';
import { host } from './services';

/**
 * A file the desktop asked the program to open (its command line, or a later start of the
 * program). An archive of the library carries its stored `archiveName` and opens directly; any
 * other file carries its import `kind` (null when it is of no kind that can be imported) and is
 * imported as "导入" does.
 */
export type OpenFileRequest = { path: string; name: string } & (
  { archiveName: string } | { kind: ImportKind | null }
);

/** The desktop's side of the program. */
export const desktop = {
  /** Requests that came before the page was ready; later ones arrive as "openFile" events. */
  takeOpenRequests: () => host.call<OpenFileRequest[]>('desktop.takeOpenRequests'),
};
