import { host } from './services';

/** A file an export wrote. */
export interface ExportedFile {
  path: string;
}

/**
 * The open formats: each export asks where to save through a native dialog and resolves with
 * the written file, or null when the user cancelled; it rejects with the message to show.
 */
export const exporting = {
  /** The open archive, or the current resume as it shows, as a JSON Resume file. */
  jsonResume: (source: 'archive' | 'resume') =>
    host.call<ExportedFile | null>('export.jsonResume', { source }),
  /** The current resume as a Word (.docx) file, in one column. */
  word: () => host.call<ExportedFile | null>('export.word'),
  /** Puts the current resume on the clipboard as Markdown, in reading order. */
  copyMarkdown: () => host.call<{ characters: number }>('export.copyMarkdown'),
};
