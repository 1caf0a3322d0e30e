import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';

import { makeTemporaryFolder, removeTemporaryFolder } from './harness/cleanup.mjs';
import {
  TEST_TIMEOUT,
  answerFileDialog,
  assertEventually,
  launchApp,
  waitFor,
} from './harness/index.mjs';
import { importReviewDialog } from './harness/importReview.mjs';
import { button, editResumeJson, openSampleResume } from './harness/resumePage.mjs';

const run = promisify(execFile);
const SAMPLE = '示例档案';
const TITLE_FIELDS = 'input[aria-label="板块标题"]';
const HANDLES = '[role="button"][title="长按拖动"]';
const TOAST = '.toast-region .toast';
const SCHEME_BUTTON = 'nav button[aria-label="切换日夜间"]';

function toastText(page) {
  return page
    .$eval(TOAST, (toast) => toast.querySelector('.toast-text').textContent)
    .catch(() => null);
}

function sectionTitles(page) {
  return page.$$eval(TITLE_FIELDS, (fields) => fields.map((field) => field.value));
}

function fieldValues(page, label) {
  return page.$$eval(`::-p-aria(${label}[role="textbox"])`, (fields) =>
    fields.map((field) => field.value),
  );
}

async function openSampleArchive(page) {
  await page.click(button('打开'));
  const library = await page.waitForSelector('[role="dialog"]');
  const row = await (
    await library.waitForSelector(`::-p-text(${SAMPLE})`)
  ).evaluateHandle((element) => element.closest('li'));
  await (await row.$(button('打开'))).click();
  await assertEventually(() => toastText(page), `已打开：${SAMPLE}`);
}

/** Ctrl+Z as the user presses it, with focus on no text field. */
async function pressUndo(page) {
  await page.evaluate(() => document.activeElement?.blur());
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyZ');
  await page.keyboard.up('Control');
}

/** Where an element lies in the window, and whether it lies wholly inside it. */
function placeIn(handle) {
  return handle.evaluate((element) => {
    const box = element.getBoundingClientRect();
    return {
      top: box.top,
      bottom: box.bottom,
      left: box.left,
      right: box.right,
      inView: box.top >= 0 && box.bottom <= window.innerHeight && box.height > 0,
    };
  });
}

const overlaps = (a, b) =>
  a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

test(
  'the toast of a deletion at the bottom of a long archive shows in view, and its "撤销" brings the section back',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await openSampleArchive(page);
    // Four more sections make the archive several windows long.
    for (const kind of ['custom', 'custom', 'custom', 'custom']) {
      await page.select('select[aria-label="板块类型"]', kind);
      await page.click(button('添加板块'));
    }
    await waitFor(() =>
      page.evaluate(() => document.documentElement.scrollHeight > 3 * window.innerHeight),
    );
    const before = await sectionTitles(page);
    const last = before.at(-1);

    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    const cards = await page.$$('.archive-cards section');
    await (await cards.at(-1).$(button('删除板块'))).click();
    await assertEventually(() => sectionTitles(page), before.slice(0, -1));
    await assertEventually(() => toastText(page), `已删除「${last}」`);

    const toast = await page.$(TOAST);
    const place = await placeIn(toast);
    assert.ok(place.inView, `the toast lies in view: ${JSON.stringify(place)}`);
    assert.ok(await page.evaluate(() => window.scrollY > window.innerHeight * 2));
    const addSection = await placeIn(await page.$(button('添加板块')));
    assert.ok(!overlaps(place, addSection), 'the toast leaves "添加板块" free');
    assert.equal(
      await page.$eval('.toast-region', (region) => region.getAttribute('role')),
      'status',
    );
    await app.saveScreenshot('archive-undo-toast-light');
    await page.click(SCHEME_BUTTON);
    await page.waitForSelector('html[data-theme="dark"]');
    await app.saveScreenshot('archive-undo-toast-dark');

    await (await toast.$(button('撤销'))).click();
    await assertEventually(() => sectionTitles(page), before);
    await assertEventually(() => toastText(page), `已撤销删除「${last}」`);
    assert.equal(await page.$(`${TOAST} ${button('撤销')}`), null);

    await page.click(`${TOAST} ${button('关闭提示')}`);
    await assertEventually(() => toastText(page), null);
  },
);

test(
  'Ctrl+Z takes back a reorder and a merged import, each step told by the toast',
  { timeout: TEST_TIMEOUT },
  async () => {
    const folder = makeTemporaryFolder('archive-undo');
    const app = await launchApp();
    const { page } = app;
    try {
      await openSampleArchive(page);
      const original = await sectionTitles(page);

      // Alt+↓ on a focused handle moves the first section down by one.
      const handles = await page.$$(HANDLES);
      await handles[0].focus();
      await page.keyboard.down('Alt');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.up('Alt');
      await assertEventually(
        () => sectionTitles(page),
        [original[1], original[0], ...original.slice(2)],
      );
      await pressUndo(page);
      await assertEventually(() => sectionTitles(page), original);
      await assertEventually(() => toastText(page), `已撤销移动「${original[0]}」`);

      // In a text field Ctrl+Z is the field's own: the archive stays as it is.
      const title = await page.$(TITLE_FIELDS);
      await title.click();
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyZ');
      await page.keyboard.up('Control');
      assert.deepEqual(await sectionTitles(page), original);

      const companies = await fieldValues(page, '公司');
      // An ASCII name: xdotool types it into the file dialog key by key.
      const file = join(folder, 'extra-history.resumex');
      writeFileSync(
        file,
        JSON.stringify({
          schemaVersion: '1.0',
          profile: { name: '林晓雯' },
          sections: [
            {
              id: 'work',
              type: 'experience',
              title: '工作经历',
              items: [{ company: '补充公司', title: '顾问', start: '2020.01', end: '2020.06' }],
            },
            { id: 'extra', type: 'custom', title: '志愿服务', items: [{ leftBold: '社区图书馆' }] },
          ],
        }),
      );
      await Promise.all([page.click(button('导入')), answerFileDialog(app, '导入简历', file)]);
      const choice = await page.waitForSelector('[role="dialog"]');
      await (await choice.waitForSelector(button('合并入当前档案'))).click();
      const review = await importReviewDialog(page, '合并导入内容');
      await (await review.waitForSelector(button('合并选中内容'))).click();
      await assertEventually(() => fieldValues(page, '公司'), [...companies, '补充公司']);
      assert.deepEqual(await sectionTitles(page), [...original, '志愿服务']);

      await pressUndo(page);
      await assertEventually(() => sectionTitles(page), original);
      assert.deepEqual(await fieldValues(page, '公司'), companies);
      await assertEventually(() => toastText(page), '已撤销合并导入内容');

      await pressUndo(page);
      await assertEventually(() => toastText(page), '没有可撤销的操作');
    } finally {
      removeTemporaryFolder(folder);
    }
  },
);

/** Whether a window titled `title` shows on the program's display. */
async function windowShows(app, title) {
  const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', title], {
    env: { ...process.env, DISPLAY: app.display },
  }).catch(() => ({ stdout: '' }));
  return stdout.trim() !== '';
}

test(
  'an export while claims are marked "待核实" asks first, and "先查看" shows them and exports nothing',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);
    // An invented figure in the summary: one claim the archive does not hold.
    await editResumeJson(page, (document) => {
      const summary = document.content.sections.find((section) => section.type === 'summary');
      summary.items = [{ content: '带领团队使转化率提升 45%' }];
      return document;
    });
    await page.waitForFunction(
      () => document.querySelector('.review-bar .review-count')?.textContent === '1',
    );

    await page.click(button('导出 PDF'));
    const question = await page.waitForSelector('[role="dialog"]');
    assert.match(
      await question.evaluate((element) => element.textContent),
      /有 1 处内容在档案中找不到，仍要导出？/,
    );
    await app.saveScreenshot('export-question-light');
    await (await question.$(button('先查看'))).click();
    await page.waitForSelector('[role="dialog"]', { hidden: true });

    await page.waitForSelector('#resume-print-root .rv-claim');
    const claimsSwitch = await page.$('.review-bar button[aria-pressed="true"]');
    assert.match(await claimsSwitch.evaluate((element) => element.textContent), /标出待核实内容/);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.equal(await windowShows(app, '导出 PDF'), false, 'no save dialog');
    assert.equal(await page.$('.export-banner'), null);
  },
);
