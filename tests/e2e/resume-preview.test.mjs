import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { ARTIFACTS } from './harness/artifacts.mjs';
import { TEST_TIMEOUT, assertEventually, launchApp } from './harness/index.mjs';
import {
  PREVIEW_PAGES,
  TEMPLATES,
  button,
  clickNavLink,
  editResumeJson,
  openArchiveFromPlus,
  openSampleResume,
} from './harness/resumePage.mjs';

const SAMPLE = '示例档案';
const SAMPLE_SECTION_TITLES = 8;

function currentArchive(page) {
  return page
    .$eval('.current-archive', (element) => element.textContent.replace('+', ''))
    .catch(() => null);
}

/**
 * For each page: its height, and how far its drawn content reaches below the page's content
 * box (negative when it ends above the bottom margin).
 */
function pageGeometry(page) {
  return page.$$eval(PREVIEW_PAGES, (pages) =>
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
  for (const [index, sheet] of (await page.$$(PREVIEW_PAGES)).entries()) {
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

    await openArchiveFromPlus(page, SAMPLE);
    await page.waitForSelector(PREVIEW_PAGES);
    await assertEventually(() => currentArchive(page), '当前档案：姓名');

    const pages = await pageGeometry(page);
    assert.ok(pages.length >= 1, 'no page drawn');
    for (const [index, sheet] of pages.entries()) {
      assert.equal(sheet.height, 1123, `page ${index + 1} is not 297 mm tall`);
      assert.ok(sheet.overflow <= 0.5, `page ${index + 1} overflows by ${sheet.overflow} px`);
    }
    const titles = new Set(pages.flatMap((sheet) => sheet.titles));
    assert.equal(titles.size, SAMPLE_SECTION_TITLES);
    assert.equal(await page.$$eval(`${PREVIEW_PAGES} .rv-header`, (headers) => headers.length), 1);

    await saveReviewShots(page, 'resume-classic');

    // The archive opened here is the archive page's archive too.
    await clickNavLink(page, '档案');
    await assertEventually(
      () => page.$eval('main h1', (heading) => heading.textContent),
      `档案 · ${SAMPLE}`,
    );
  },
);

test(
  'each of the four templates draws the sample resume on whole A4 pages',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);
    for (const [label, templateId] of TEMPLATES) {
      await page.click(button(label));
      await page.waitForSelector(`${PREVIEW_PAGES}.rv-template-${templateId}`);
      const pages = await pageGeometry(page);
      for (const [index, sheet] of pages.entries()) {
        assert.equal(sheet.height, 1123, `${templateId} page ${index + 1} is not 297 mm tall`);
        assert.ok(sheet.overflow <= 0.5, `${templateId} page ${index + 1} overflows`);
      }
      assert.equal(new Set(pages.flatMap((sheet) => sheet.titles)).size, SAMPLE_SECTION_TITLES);
      await saveReviewShots(page, `resume-${templateId}`);
    }
  },
);

/** The sample with three long items in its work section, too long for the first page. */
function withLongWorkSection(document) {
  const sections = document.content.sections.map((section) => {
    if (section.type !== 'experience') return section;
    const highlights = Array.from(
      { length: 10 },
      (_, n) => `第 ${n + 1} 项成果：把一项复杂的工作拆成可以验证的小步骤，并持续改进。`,
    );
    const item = { ...section.items[0], highlights };
    return { ...section, items: [item, item, item] };
  });
  return { ...document, content: { ...document.content, sections } };
}

test(
  'a section split over a page break repeats its title, the rail repeats, and hiding it repaginates',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);
    await editResumeJson(page, withLongWorkSection);
    const work = '工作经历';
    const perPage = () =>
      page.$$eval(
        PREVIEW_PAGES,
        (sheets, title) =>
          sheets.map((sheet) => {
            const section = [...sheet.querySelectorAll('.rv-section')].find(
              (candidate) => candidate.querySelector('.rv-section-title')?.textContent === title,
            );
            return section ? section.querySelectorAll('.rv-entry').length : 0;
          }),
        work,
      );
    const counts = await perPage();
    const pagesWithWork = counts.filter((count) => count > 0);
    assert.equal(pagesWithWork.length, 2, `the work section spans two pages: ${counts}`);
    assert.equal(pagesWithWork[0] + pagesWithWork[1], 3);

    await page.click(button('左轨'));
    await page.waitForSelector(`${PREVIEW_PAGES}.rv-template-sidebar`);
    const rails = await page.$$eval(PREVIEW_PAGES, (sheets) =>
      sheets.map((sheet) => sheet.querySelectorAll('.rv-rail').length),
    );
    assert.ok(rails.length >= 2, 'a resume of two pages or more');
    assert.deepEqual(
      rails,
      rails.map(() => 1),
      'every page has its rail',
    );

    const pagesBefore = rails.length;
    await page.click(button(work));
    await assertEventually(async () => (await perPage()).every((count) => count === 0), true);
    assert.ok(
      (await page.$$(PREVIEW_PAGES)).length < pagesBefore,
      'fewer pages without the long section',
    );
  },
);
