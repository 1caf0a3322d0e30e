import type { Host } from './client';
import { host } from './connection';
import type { ImportKind } from './import';

/**
 * A file the desktop asked the program to open (its command line, or a later start of the
 * program). An archive of the library carries its stored `archiveName` and opens directly; any
 * other file carries its import `kind` (null when it is of no kind that can be imported) and is
 * imported as "导入" does.
 */
export type OpenFileRequest = { path: string; name: string } & (
  { archiveName: string } | { kind: ImportKind | null }
);

/**
 * How an export ended, as the core reports it once the file is written and read back: the
 * file and its folder with the check's verdict, or a cancelled dialog, or a failure.
 */
export interface ExportOutcome {
  id: number;
  cancelled?: boolean;
  file?: string;
  folder?: string;
  passed?: boolean;
  /** What a reader of the file would lose, one line each ("第 2 页：3 个词无法提取"). */
  problems?: string[];
  /** "导出检查通过", or the problems joined by "；". */
  summary?: string;
  error?: string;
}

/** What the desktop and the host's own engines do for the page. */
export function hostMethods(client: Host) {
  return {
    /** Hands an http, https, mailto or tel address to the system's default handler. */
    openInBrowser: (url: string) => client.call<void>('host.openInBrowser', { url }),
    /** The program's own dialogs (files, colours, messages) in the page's colour scheme. */
    setColorScheme: (scheme: 'light' | 'dark') =>
      client.call<null>('host.setColorScheme', { scheme }),
    /** The names among `families` that installed fonts answer to. */
    installedFonts: (families: string[]) =>
      client.call<string[]>('host.installedFonts', { families }),

    // Pixel work done by the host. Pictures travel as data URLs.
    /**
     * The square of `source` starting at (x, y) with the given side, in source pixels, scaled to
     * 256 × 256 and encoded as JPEG; rejects when `source` is not a decodable image.
     */
    cropAvatar: (source: string, x: number, y: number, side: number) =>
      client.call<string>('host.cropAvatar', { source, x, y, side }),
    /**
     * The picture toned from `shadow` (black) to `highlight` (white), as a JPEG data URL;
     * rejects with "image load failed" when it cannot be decoded.
     */
    duotone: (source: string, highlight: string, shadow: string) =>
      client.call<string>('host.duotone', { source, highlight, shadow }),

    /** Opens the folder of a finished export in the system's file manager. */
    openExportFolder: (id: number) => client.call<null>('host.openExportFolder', { id }),
    /** Requests that came before the page was ready; later ones arrive as "openFile" events. */
    takeOpenRequests: () => client.call<OpenFileRequest[]>('host.takeOpenRequests'),
  };
}

export const hostApi = hostMethods(host);
