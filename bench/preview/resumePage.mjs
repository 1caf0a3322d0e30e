// Drives the real program's resume page for the preview and export benchmarks: starts it on a
// private display, opens the sample archive, and makes the resume a given number of pages long
// through the JSON editor, as a user pasting a longer resume would.

import { launchApp } from '../../tests/e2e/harness/app.mjs';
import { startDisplay } from '../../tests/e2e/harness/display.mjs';
import {
  PREVIEW_PAGES,
  button,
  openSampleResume as openSampleOnResumePage,
} from '../../tests/e2e/harness/resumePage.mjs';
import { waitFor } from '../../tests/e2e/harness/wait.mjs';

export { button };

const JSON_FIELD = '::-p-aria(简历JSON)';
// Sections that grow by whole entries in a long resume; each entry is a block of its own.
const REPEATED_TYPES = new Set(['education', 'experience', 'project']);
// Growing a resume page by page: past this many entries something is wrong.
const MOST_ENTRIES = 2000;

/** The display and the program on it; `stop()` quits both. */
export async function startProgram(binary) {
  const display = await startDisplay();
  try {
    const app = await launchApp({ display: display.name, binary });
    app.display = display.name;
    const stop = async () => {
      try {
        await app.close();
      } finally {
        await display.stop();
      }
    };
    return { app, stop };
  } catch (error) {
    await display.stop();
    throw error;
  }
}

/** Starts the program, hands `action` its app, and quits it whether or not the action failed. */
export async function withProgram(binary, action) {
  const { app, stop } = await startProgram(binary);
  try {
    return await action(app);
  } finally {
    await stop();
  }
}

/**
 * Goes to the resume page and opens the sample archive through "+" and the library dialog.
 * Returns the sample resume as the JSON editor shows it.
 */
export async function openSampleResume(page) {
  await openSampleOnResumePage(page);
  await page.click(button('JSON 编辑'));
  const sample = await readResumeJson(page);
  await closeJsonEditor(page);
  return sample;
}

async function closeJsonEditor(page) {
  await page.click(button('关闭 JSON'));
  await page.waitForSelector(JSON_FIELD, { hidden: true });
}

function pageCount(page) {
  return page.$$eval(PREVIEW_PAGES, (pages) => pages.length);
}

// Two animation frames: the preview repaginates before the first paint of a new document, so
// after these the page count is the one on screen.
function nextPaint(page) {
  return page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
  );
}

async function readResumeJson(page) {
  return JSON.parse(await page.$eval(JSON_FIELD, (field) => field.value));
}

/**
 * Replaces the resume through the field "简历JSON" (typed value, then the field is left) and
 * waits until the new version is the current resume and drawn.
 */
async function replaceResume(page, document) {
  const before = (await readResumeJson(page)).meta.updatedAt;
  await page.$eval(
    JSON_FIELD,
    (field, text) => {
      // React tracks the value it last set: only the prototype's setter counts as typing.
      const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
      field.focus();
      setValue.call(field, text);
      field.dispatchEvent(new Event('input', { bubbles: true }));
      field.blur();
    },
    JSON.stringify(document, null, 2),
  );
  await waitFor(async () => (await readResumeJson(page)).meta.updatedAt !== before, {
    message: 'the edited resume to become the current one',
  });
  await nextPaint(page);
  return pageCount(page);
}

/**
 * Makes `document` the current resume through the JSON editor, as a user pasting it would, and
 * leaves the editor closed.
 */
export async function setResume(page, document) {
  await page.click(button('JSON 编辑'));
  await replaceResume(page, document);
  await closeJsonEditor(page);
}

/** `sample` with `entries` entries spread in turn over its repeated sections, cycling theirs. */
function withEntries(sample, entries) {
  const repeated = sample.content.sections.filter(
    (section) => REPEATED_TYPES.has(section.type) && section.items.length > 0,
  );
  const counts = repeated.map(
    (_, index) =>
      Math.floor(entries / repeated.length) + (index < entries % repeated.length ? 1 : 0),
  );
  const sections = sample.content.sections.map((section) => {
    const index = repeated.indexOf(section);
    if (index < 0) return section;
    const items = Array.from(
      { length: counts[index] },
      (_, n) => section.items[n % section.items.length],
    );
    return { ...section, items };
  });
  return { ...sample, content: { ...sample.content, sections } };
}

/**
 * Makes the resume `sample` (from openSampleResume) as long as fits on `pages` full pages: the
 * most entries that still give that many pages. Leaves the JSON editor closed. Returns the page count reached
 * (pagination is greedy, so it can differ from the one asked for), the number of entries and
 * the titles of the sections in order: `{ pages, entries, sectionTitles }`.
 */
export async function resizeResume(page, sample, pages) {
  await page.click(button('JSON 编辑'));
  const countFor = (entries) => replaceResume(page, withEntries(sample, entries));
  // The fewest entries that spill onto page `pages + 1`, by doubling and then halving.
  let tooMany = 1;
  while ((await countFor(tooMany)) <= pages) {
    tooMany *= 2;
    if (tooMany > MOST_ENTRIES) throw new Error(`no resume of ${pages} pages found`);
  }
  let fits = 0;
  while (tooMany - fits > 1) {
    const middle = Math.floor((fits + tooMany) / 2);
    if ((await countFor(middle)) <= pages) fits = middle;
    else tooMany = middle;
  }
  const reached = await countFor(fits);
  await closeJsonEditor(page);
  return {
    pages: reached,
    entries: fits,
    sectionTitles: sample.content.sections.map((s) => s.title),
  };
}
