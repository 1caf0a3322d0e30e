import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

/** Screenshots for review and of failures; the folder is ignored by git. */
export const ARTIFACTS = join(dirname(fileURLToPath(import.meta.url)), '..', 'artifacts');

/** A file name made from a test name: letters, digits, dots and dashes only. */
export function artifactName(name) {
  return name.replace(/[^\p{L}\p{N}._-]+/gu, '-').replace(/^-+|-+$/g, '') || 'unnamed';
}

/**
 * Saves a PNG of the page's visible area as artifacts/<name>.png, once its fonts have loaded
 * (the interface font is large and would otherwise be caught as its fallback), and returns
 * the file's path.
 */
export async function screenshotPage(page, name) {
  await page.evaluate(() => document.fonts.ready.then(() => undefined));
  mkdirSync(ARTIFACTS, { recursive: true });
  const path = join(ARTIFACTS, `${artifactName(name)}.png`);
  await page.screenshot({ path, type: 'png' });
  return path;
}
