import assert from 'node:assert/strict';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { TEST_TIMEOUT, assertEventually, launchApp } from './harness/index.mjs';

const DIALOG = '[role="dialog"]';
// nlohmann's description of "not json", without its "[json.exception.parse_error.101] " tag,
// inside the sentence that says what happened and what to do.
const NOT_JSON_MESSAGE =
  "档案文件已损坏，不是有效的 JSON（parse error at line 1, column 2: syntax error while parsing value - invalid literal; last read: 'no'）。请用文本编辑器修正该文件，或从备份恢复。";

const button = (name) => `::-p-aria(${name}[role="button"])`;

function archivesFolder(app) {
  return join(app.folders.dataHome, 'com.kestrova.desktop', 'archives');
}

/** Each row of the dialog's list as shown, e.g. "甲打开重命名删除". */
function rows(page) {
  return page.$$eval(`${DIALOG} li`, (items) => items.map((item) => item.textContent));
}

function dialogBanner(page) {
  return page.$eval(`${DIALOG} .notice`, (banner) => banner.textContent).catch(() => null);
}

function heading(page) {
  return page.$eval('main h1', (element) => element.textContent);
}

async function openLibrary(page) {
  await page.click(button('打开'));
  return page.waitForSelector(DIALOG);
}

/** The list row showing `name`, once the list has loaded. */
async function row(page, name) {
  const handle = await page.waitForFunction(
    (selector, wanted) =>
      [...document.querySelectorAll(selector)].find((item) => item.textContent.includes(wanted)),
    {},
    `${DIALOG} li`,
    name,
  );
  return handle.asElement();
}

async function clickIn(element, name) {
  await (await element.waitForSelector(button(name))).click();
}

async function createArchive(page, name) {
  const field = await page.waitForSelector(`${DIALOG} input[placeholder="新档案名称"]`);
  await field.type(name);
  await clickIn(await page.$(DIALOG), '新建');
}

test(
  'the library dialog creates, renames and deletes archives and reports what it refuses',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    const folder = archivesFolder(app);
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, 'bad.resumex'), 'not json');

    await openLibrary(page);
    await row(page, 'bad');
    await createArchive(page, '项目A');
    await page.waitForSelector(DIALOG, { hidden: true });
    assert.equal(await heading(page), '档案 · 项目A');
    assert.ok(existsSync(join(folder, '项目A.resumex')), 'the new archive was not stored');

    await openLibrary(page);
    await row(page, '项目A');
    await createArchive(page, '项目A');
    await assertEventually(() => dialogBanner(page), '同名档案已存在');

    // Asking to rename one row ends the delete confirmation of another.
    await clickIn(await row(page, 'bad'), '删除');
    await row(page, '确定要删除「bad」吗？是否');
    await clickIn(await row(page, '项目A'), '重命名');
    const renameField = await page.waitForSelector(`${DIALOG} li input`);
    assert.equal(await renameField.evaluate((field) => field.value), '项目A');
    assert.ok((await rows(page)).includes('bad打开重命名删除'));
    await app.saveScreenshot('library-dialog-light');
    await renameField.evaluate((field) => field.select());
    await renameField.type('项目B');
    await clickIn(await renameField.evaluateHandle((field) => field.closest('li')), '确定');
    await row(page, '项目B打开重命名删除');
    assert.ok(!(await rows(page)).some((text) => text.includes('项目A')));
    assert.ok(existsSync(join(folder, '项目B.resumex')));
    assert.ok(!existsSync(join(folder, '项目A.resumex')));

    await clickIn(await row(page, '项目B'), '删除');
    await clickIn(await row(page, '确定要删除「项目B」吗？'), '是');
    await assertEventually(async () => (await rows(page)).some((t) => t.includes('项目B')), false);
    assert.ok(!existsSync(join(folder, '项目B.resumex')));

    await clickIn(await row(page, 'bad'), '打开');
    await assertEventually(() => dialogBanner(page), NOT_JSON_MESSAGE);
    assert.ok(await page.$(DIALOG), 'the dialog closed after a failure');
    // Renaming and deleting the open archive in the library leaves the page's archive alone.
    assert.equal(await heading(page), '档案 · 项目A');

    await page.click(`${DIALOG} button[aria-label="关闭"]`);
    await page.waitForSelector(DIALOG, { hidden: true });
    await page.click('nav button[aria-label="切换日夜间"]');
    await openLibrary(page);
    await clickIn(await row(page, 'bad'), '删除');
    await app.saveScreenshot('library-dialog-dark');
  },
);
