import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';

import {
  TEST_TIMEOUT,
  answerQuestion,
  assertEventually,
  launchApp,
  waitFor,
} from './harness/index.mjs';
import { hasEnded, waitForExit } from './harness/processes.mjs';

const SAMPLE = '示例档案';
const QUESTION = '未保存的更改';
const TITLE_FIELDS = 'input[aria-label="板块标题"]';

const run = promisify(execFile);
const button = (name) => `::-p-aria(${name}[role="button"])`;
const textbox = (name) => `::-p-aria(${name}[role="textbox"])`;

function xdotool(app, ...args) {
  return run('xdotool', args, { env: { ...process.env, DISPLAY: app.display } }).then(
    ({ stdout }) => stdout.trim(),
    () => '',
  );
}

/** The title of the program's main window as the desktop shows it, or null while there is none. */
async function windowTitle(app) {
  const ids = (await xdotool(app, 'search', '--onlyvisible', '--name', 'Kestrova$'))
    .split('\n')
    .filter(Boolean);
  for (const id of ids) {
    const name = await xdotool(app, 'getwindowname', id);
    if (name.endsWith('Kestrova')) return name;
  }
  return null;
}

/** Closes the main window as a user does with Alt+F4 (the window manager sends the close). */
async function closeWindowWithKeys(app) {
  const id = await waitFor(
    async () => (await xdotool(app, 'search', '--onlyvisible', '--name', 'Kestrova$')) || null,
    { message: 'the main window' },
  );
  await xdotool(app, 'windowactivate', '--sync', id.split('\n')[0]);
  await xdotool(app, 'key', '--clearmodifiers', 'alt+F4');
}

function storedSample(app) {
  return readFileSync(
    join(app.folders.dataHome, 'com.kestrova.desktop', 'archives', `${SAMPLE}.resumex`),
    'utf8',
  );
}

function bannerText(page) {
  return page.$eval('main [role="status"]', (banner) => banner.textContent).catch(() => null);
}

function unsavedMark(page) {
  return page.$eval('.archive-unsaved', (mark) => mark.textContent).catch(() => null);
}

async function openSample(page) {
  await page.click(button('打开'));
  const dialog = await page.waitForSelector('[role="dialog"]');
  const nameCell = await dialog.waitForSelector(`::-p-text(${SAMPLE})`);
  const row = await nameCell.evaluateHandle((element) => element.closest('li'));
  await (await row.$(button('打开'))).click();
  await page.waitForSelector('[role="dialog"]', { hidden: true });
  await assertEventually(() => bannerText(page), `已打开：${SAMPLE}`);
}

/** Opens the sample and types `text` at the end of the person's name: one unsaved edit. */
async function editSample(app, text) {
  await openSample(app.page);
  await assertEventually(() => windowTitle(app), `${SAMPLE} — Kestrova`);
  const field = await app.page.waitForSelector(textbox('姓名'));
  await field.click();
  await app.page.keyboard.press('End');
  await field.type(text);
  await assertEventually(() => unsavedMark(app.page), '未保存');
}

test(
  'an edit shows the mark and the window title, and Ctrl+S saves as "保存" does',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    assert.equal(await windowTitle(app), 'Kestrova');
    await editSample(app, '（改）');
    await assertEventually(() => windowTitle(app), `• ${SAMPLE} — Kestrova`);
    await app.saveScreenshot('unsaved-mark');

    await page.keyboard.down('Control');
    await page.keyboard.press('s');
    await page.keyboard.up('Control');

    await assertEventually(() => bannerText(page), `已保存：${SAMPLE}`);
    await assertEventually(() => unsavedMark(page), null);
    await assertEventually(() => windowTitle(app), `${SAMPLE} — Kestrova`);
    assert.match(storedSample(app), /（改）/);
  },
);

test(
  'closing over unsaved edits asks: cancel keeps the window, "不保存" closes without writing',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const before = storedSample(app);
    await editSample(app, '（草稿）');

    await closeWindowWithKeys(app);
    await answerQuestion(app, QUESTION, 'Escape');
    assert.equal(await waitForExit(app.child, 1500), false, 'the program goes on after cancel');
    assert.equal(await unsavedMark(app.page), '未保存');
    assert.equal(await windowTitle(app), `• ${SAMPLE} — Kestrova`);

    await closeWindowWithKeys(app);
    await answerQuestion(app, QUESTION, 'n');
    assert.equal(await waitForExit(app.child, 20_000), true, 'the program ends');
    assert.equal(app.child.exitCode, 0);
    assert.equal(storedSample(app), before);
  },
);

test(
  'closing over unsaved edits and choosing "保存" writes them, then closes',
  {
    timeout: TEST_TIMEOUT,
  },
  async () => {
    const app = await launchApp();
    await editSample(app, '（终稿）');
    await closeWindowWithKeys(app);
    await answerQuestion(app, QUESTION, 's');
    assert.equal(await waitForExit(app.child, 20_000), true, 'the program ends');
    assert.equal(app.child.exitCode, 0);
    assert.ok(hasEnded(app.child));
    assert.match(storedSample(app), /（终稿）/);
  },
);

test('a deleted section comes back in place with "撤销"', { timeout: TEST_TIMEOUT }, async () => {
  const app = await launchApp();
  const { page } = app;
  await openSample(page);
  const titles = () => page.$$eval(TITLE_FIELDS, (fields) => fields.map((field) => field.value));
  const before = await titles();
  assert.ok(before.length >= 2);

  const second = await page.waitForFunction(
    (selector, wanted) =>
      [...document.querySelectorAll(selector)]
        .find((field) => field.value === wanted)
        ?.closest('section'),
    {},
    TITLE_FIELDS,
    before[1],
  );
  await (await second.$(button('删除板块'))).click();
  await assertEventually(titles, [before[0], ...before.slice(2)]);
  const undo = await page.waitForSelector('.toast-with-action');
  assert.match(
    await undo.evaluate((line) => line.textContent),
    new RegExp(`已删除「${before[1]}」`),
  );

  await (await undo.$(button('撤销'))).click();
  await assertEventually(titles, before);
  await assertEventually(() => bannerText(page), `已撤销删除「${before[1]}」`);
  assert.equal(await page.$('.toast-with-action'), null);
  assert.equal(await unsavedMark(page), '未保存');
});
