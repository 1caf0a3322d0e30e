import { existsSync } from 'node:fs';

import { answerFileDialog } from './fileDialog.mjs';
import { waitFor } from './wait.mjs';

/** A selector for the button named `name` (its text or accessible name). */
export const button = (name) => `::-p-aria(${name}[role="button"])`;

/** The pages of the resume preview. */
export const PREVIEW_PAGES = '#resume-print-root > .rv-page';

/** The four templates: the label of each one's button, and its id. */
export const TEMPLATES = [
  ['单栏', 'classic'],
  ['左轨', 'sidebar'],
  ['双栏', 'twoColumn'],
  ['上轨', 'banner'],
];

/** Goes to the page named `text` in the navigation bar, and waits until it is drawn (the
 * resume page loads after the first screen). */
export async function clickNavLink(page, text) {
  const link = await page.waitForSelector(`xpath///nav//a[normalize-space(.)="${text}"]`);
  await link.click();
  await page.waitForFunction(() => (document.querySelector('main')?.childElementCount ?? 0) > 0);
}

/** Opens the archive `name` through the resume page's "+" and the library dialog;
 * `discardUnsaved` answers "不保存" when the open archive has unsaved edits. */
export async function openArchiveFromPlus(page, name, { discardUnsaved = false } = {}) {
  await (await page.waitForSelector(button('打开档案'))).click();
  const dialog = await page.waitForSelector('[role="dialog"]');
  const nameCell = await dialog.waitForSelector(`::-p-text(${name})`);
  const row = await nameCell.evaluateHandle((element) => element.closest('li'));
  await (await row.$(button('打开'))).click();
  if (discardUnsaved) await (await page.waitForSelector(button('不保存'))).click();
  await page.waitForSelector('[role="dialog"]', { hidden: true });
}

/** The resume page with the sample archive open and its resume in the preview. */
export async function openSampleResume(page) {
  await clickNavLink(page, '简历');
  await openArchiveFromPlus(page, '示例档案');
  await page.waitForSelector(PREVIEW_PAGES);
}

/** Types `text` into the job description ("岗位描述"), after what it holds. */
export async function typeJobDescription(page, text) {
  await page.type('xpath///label[span[normalize-space(.)="岗位描述"]]//textarea', text);
}

/** The text of every row of the agent feed, in order. */
export function feedRows(page) {
  return page.$$eval('.agent-feed .agent-row', (rows) => rows.map((row) => row.innerText.trim()));
}

/** The candidate's name as the preview shows it. */
export function previewName(page) {
  return page.$eval('#resume-print-root .rv-name', (name) => name.textContent).catch(() => null);
}

/**
 * Replaces the resume through the JSON editor: opens it, hands the shown document to
 * `transform`, puts the result in the field as typed text and leaves the field, then closes
 * the editor again.
 */
export async function editResumeJson(page, transform) {
  await page.click(button('JSON 编辑'));
  const field = await page.waitForSelector(
    'xpath///label[span[normalize-space(.)="简历JSON"]]//textarea',
  );
  const shown = JSON.parse(await field.evaluate((element) => element.value));
  const text = JSON.stringify(transform(shown), null, 2);
  await field.evaluate((element, value) => {
    element.focus();
    const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
    setter.call(element, value);
    element.dispatchEvent(new Event('input', { bubbles: true }));
    element.blur();
  }, text);
  await page.click(button('关闭 JSON'));
}

/** The resume's sections with `count` copies of each item, so that it needs more pages. */
export function withItemsRepeated(document, count) {
  const sections = document.content.sections.map((section) => ({
    ...section,
    items: Array.from({ length: count }, () => section.items).flat(),
  }));
  return { ...document, content: { ...document.content, sections } };
}

/**
 * Clicks the button named `name` a moment after puppeteer has let go of the program (see
 * whileDetached), answers the save dialog with `path` (null: cancel) and waits for the file.
 */
export async function exportAndAnswer(app, path, name = '导出 PDF') {
  await app.page.evaluate(
    (buttonName) =>
      setTimeout(() => {
        const target = [...document.querySelectorAll('button')].find(
          (candidate) =>
            candidate.textContent === buttonName ||
            candidate.getAttribute('aria-label') === buttonName,
        );
        target.click();
      }, 300),
    name,
  );
  await app.whileDetached(async () => {
    await answerFileDialog(app, '导出 PDF', path);
    if (path !== null) await waitFor(() => existsSync(path), { message: `${path} to be written` });
    // The print window closes a second after printing; give the engine time to finish.
    await new Promise((resolve) => setTimeout(resolve, 1500));
  });
}

/** The export banner's lines. */
export function bannerText(page) {
  return page.$eval('.export-banner', (banner) => banner.innerText).catch(() => '');
}
