import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

/** The text of a .docx's paragraphs, one line each, read from its document.xml. */
export async function wordText(path) {
  const { stdout } = await run('unzip', ['-p', path, 'word/document.xml'], {
    maxBuffer: 16 * 1024 * 1024,
  });
  return stdout
    .split('</w:p>')
    .map((paragraph) =>
      [...paragraph.matchAll(/<w:t[^>]*>([^<]*)<\/w:t>/g)].map((m) => m[1]).join(''),
    )
    .join('\n')
    .replace(/&amp;/g, '&')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>');
}
