import assert from 'node:assert/strict';
import { test } from 'node:test';

import { TEST_TIMEOUT, assertEventually, launchApp, waitFor } from './harness/index.mjs';
import {
  PREVIEW_PAGES,
  button,
  editResumeJson,
  openSampleResume,
  previewName,
  withItemsRepeated,
} from './harness/resumePage.mjs';

/** Opens the text `shown` on the first preview page, types `text` over it and presses `key`. */
async function editInPlace(page, shown, text, key = 'Enter') {
  const target = await page.waitForSelector(
    `xpath///*[@id="resume-print-root"]/div[contains(@class,"rv-page")][1]//span[contains(@class,"rv-editable")][normalize-space(.)="${shown}"]`,
  );
  await target.click();
  await page.waitForSelector('#resume-print-root .rv-editing');
  await page.keyboard.type(text);
  await page.keyboard.press(key);
}

function firstBullet(page) {
  return page.$eval(`${PREVIEW_PAGES} .rv-bullets li`, (li) => li.textContent);
}

function sectionTitles(page) {
  return page.$eval(PREVIEW_PAGES, (sheet) =>
    [...sheet.querySelectorAll('.rv-section-title')].map((title) => title.textContent),
  );
}

const undo = (page) => page.click(button('回到上一步'));

for (const [label, templateId] of [
  ['单栏', 'classic'],
  ['双栏', 'twoColumn'],
]) {
  test(
    `on ${templateId}, the name, a bullet and a section title are edited in place and undone`,
    { timeout: 2 * TEST_TIMEOUT },
    async () => {
      const app = await launchApp();
      const { page } = app;
      await openSampleResume(page);
      await page.click(button(label));
      await page.waitForSelector(`${PREVIEW_PAGES}.rv-template-${templateId}`);
      const name = await previewName(page);
      const bullet = await firstBullet(page);
      const [title] = await sectionTitles(page);

      await editInPlace(page, name, '林晓');
      await assertEventually(() => previewName(page), '林晓');

      // Enter in a bullet keeps it and opens a new one after it; Escape leaves that empty.
      await editInPlace(page, bullet, '带队完成迁移');
      await page.waitForSelector('#resume-print-root .rv-bullets .rv-editing');
      await page.keyboard.press('Escape');
      await assertEventually(() => firstBullet(page), '带队完成迁移');

      // Escape cancels, leaving the field commits.
      await editInPlace(page, title, '不要', 'Escape');
      assert.equal((await sectionTitles(page))[0], title);
      await editInPlace(page, title, '核心经历', 'Tab');
      await assertEventually(async () => (await sectionTitles(page))[0], '核心经历');

      // One step back per edit.
      await undo(page);
      await assertEventually(async () => (await sectionTitles(page))[0], title);
      await undo(page);
      await assertEventually(() => firstBullet(page), bullet);
      await undo(page);
      await assertEventually(() => previewName(page), name);
      assert.equal(
        await page.$$eval(`${PREVIEW_PAGES} .rv-editing`, (open) => open.length),
        0,
        'no editor left open',
      );
    },
  );
}

const pageCount = async (page) => (await page.$$(PREVIEW_PAGES)).length;

/** The sample's work section with `count` bullets on its first item. */
function withBullets(document, count) {
  const sections = document.content.sections.map((section) => {
    if (section.type !== 'experience') return section;
    const highlights = Array.from(
      { length: count },
      (_, n) => `第 ${n + 1} 项成果：把一项复杂的工作拆成可以验证的小步骤，并持续改进。`,
    );
    return { ...section, items: [{ ...section.items[0], highlights }, ...section.items.slice(1)] };
  });
  return { ...document, content: { ...document.content, sections } };
}

test(
  '"压缩到一页" brings a resume a little over a page onto one, as one undo step',
  { timeout: 2 * TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);
    // Bullets until the resume just runs onto a second page.
    let bullets = 2;
    while ((await pageCount(page)) < 2) {
      bullets += 3;
      await editResumeJson(page, (document) => withBullets(document, bullets));
    }
    await page.click(button('压缩到一页'));
    await waitFor(async () => (await pageCount(page)) === 1, { message: 'one page' });
    assert.equal(await page.$(button('压缩到一页')), null, 'no longer offered');
    const bodySize = await page.$eval(PREVIEW_PAGES, (sheet) =>
      sheet.style.getPropertyValue('--rv-body-size'),
    );
    assert.ok(parseFloat(bodySize) >= 9, `body text ${bodySize}`);

    await undo(page);
    await waitFor(async () => (await pageCount(page)) === 2, { message: 'two pages again' });
  },
);

test(
  '"压缩到一页" on three pages says how much is over and changes nothing',
  { timeout: 2 * TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);
    await editResumeJson(page, (document) => withItemsRepeated(document, 6));
    const pages = await pageCount(page);
    assert.ok(pages >= 3, `${pages} pages`);
    const themeBefore = await page.$eval(PREVIEW_PAGES, (sheet) => sheet.getAttribute('style'));

    await page.click(button('压缩到一页'));
    const message = await page.waitForSelector('.fit-page-message');
    assert.match(
      await message.evaluate((element) => element.textContent),
      /^即使压缩到下限（正文 9 px、页边距 8 mm）仍需 \d+ 页，超出一页约 \d+%，未作更改$/,
    );
    assert.equal(await pageCount(page), pages);
    assert.equal(
      await page.$eval(PREVIEW_PAGES, (sheet) => sheet.getAttribute('style')),
      themeBefore,
    );
  },
);
