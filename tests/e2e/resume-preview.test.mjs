import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { ARTIFACTS } from './harness/artifacts.mjs';
import { TEST_TIMEOUT, assertEventually, launchApp } from './harness/index.mjs';

const SAMPLE = '示例档案';
const PAGES = '#resume-print-root > .rv-page';
const SAMPLE_SECTION_TITLES = 8;

const button = (name) => `::-p-aria(${name}[role="button"])`;

async function clickNavLink(page, text) {
  const link = await page.waitForSelector(`xpath///nav//a[normalize-space(.)="${text}"]`);
  await link.click();
}

function currentArchive(page) {
  return page
    .$eval('.resume-current-archive', (element) => element.textContent.replace('+', ''))
    .catch(() => null);
}

/** Opens `name` through the pane's "+" button and the library dialog. */
async function openFromPlus(page, name) {
  await page.click(button('打开档案'));
  const dialog = await page.waitForSelector('[role="dialog"]');
  const nameCell = await dialog.waitForSelector(`::-p-text(${name})`);
  const row = await nameCell.evaluateHandle((element) => element.closest('li'));
  await (await row.$(button('打开'))).click();
  await page.waitForSelector('[role="dialog"]', { hidden: true });
}

/**
 * For each page: its height, and how far its drawn content reaches below the page's content
 * box (negative when it ends above the bottom margin).
 */
function pageGeometry(page) {
  return page.$$eval(PAGES, (pages) =>
    pages.map((sheet) => {
      const box = sheet.getBoundingClientRect();
      const bottomMargin = parseFloat(getComputedStyle(sheet).paddingBottom);
      const sections = [...sheet.querySelectorAll('.rv-section')];
      const contentBottom = Math.max(
        box.top,
        ...sections.map((s) => s.getBoundingClientRect().bottom),
      );
      return {
        height: Math.round(box.height),
        overflow: contentBottom - (box.bottom - bottomMargin),
        titles: sections.map((s) => s.querySelector('.rv-section-title').textContent),
      };
    }),
  );
}

/** Writes each page as artifacts/<prefix>-<n>.png, without the window's bar over it. */
async function saveReviewShots(page, prefix) {
  mkdirSync(ARTIFACTS, { recursive: true });
  await page.evaluate(() => document.fonts.ready.then(() => undefined));
  await page.$eval('nav', (bar) => (bar.style.visibility = 'hidden'));
  for (const [index, sheet] of (await page.$$(PAGES)).entries()) {
    await sheet.screenshot({ path: join(ARTIFACTS, `${prefix}-${index + 1}.png`) });
  }
  await page.$eval('nav', (bar) => (bar.style.visibility = ''));
}

test(
  'opening the sample archive with "+" shows its resume as A4 pages',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await clickNavLink(page, '简历');
    await page.waitForSelector('::-p-text(打开档案并生成后，预览将显示在此)');
    assert.equal(await currentArchive(page), '当前档案：未加载');

    await openFromPlus(page, SAMPLE);
    await page.waitForSelector(PAGES);
    await assertEventually(() => currentArchive(page), '当前档案：姓名');

    const pages = await pageGeometry(page);
    assert.ok(pages.length >= 1, 'no page drawn');
    for (const [index, sheet] of pages.entries()) {
      assert.equal(sheet.height, 1123, `page ${index + 1} is not 297 mm tall`);
      assert.ok(sheet.overflow <= 0.5, `page ${index + 1} overflows by ${sheet.overflow} px`);
    }
    const titles = new Set(pages.flatMap((sheet) => sheet.titles));
    assert.equal(titles.size, SAMPLE_SECTION_TITLES);
    assert.equal(await page.$$eval(`${PAGES} .rv-header`, (headers) => headers.length), 1);

    await saveReviewShots(page, 'resume-classic');

    // The archive opened here is the archive page's archive too.
    await clickNavLink(page, '档案');
    await assertEventually(
      () => page.$eval('main h1', (heading) => heading.textContent),
      `档案 · ${SAMPLE}`,
    );
  },
);
