import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';

import { TEST_TIMEOUT, assertEventually, launchApp } from './harness/index.mjs';

const DIALOG = '[role="dialog"]';
const HELP_BUTTON = 'nav button[aria-label="帮助"]';
const CREDENTIAL_STORE_UNAVAILABLE = '无法保存 API Key：系统凭据存储不可用';
const KEY_FOR_THIS_RUN_ONLY =
  'API Key 未能存入系统凭据存储，只在本次运行中有效：关闭 Kestrova 后需要重新填写。请启动系统的密钥服务后再次保存。';

const button = (name) => `::-p-aria(${name}[role="button"])`;

/** The field under the label `label` in the help dialog. */
const field = (label) =>
  `xpath///*[@role="dialog"]//label[span[normalize-space(.)="${label}"]]//input`;

async function openHelp(page) {
  await page.click(HELP_BUTTON);
  return page.waitForSelector(DIALOG);
}

async function closeHelp(page) {
  await page.click(`${DIALOG} button[aria-label="关闭"]`);
  await page.waitForSelector(DIALOG, { hidden: true });
}

function valueOf(page, label) {
  return page.$eval(field(label), (input) => input.value);
}

/** Replaces the whole text of a field by typing, as a user who selected it all would. */
async function retype(page, label, text) {
  const input = await page.waitForSelector(field(label));
  await input.evaluate((element) => {
    element.focus();
    element.select();
  });
  if (text === '') await page.keyboard.press('Backspace');
  else await input.type(text);
}

/** The "保存配置" button of the card titled `title`. */
async function saveButtonOf(page, title) {
  const card = await page.waitForSelector(
    `xpath///*[@role="dialog"]//div[h4[normalize-space(.)="${title}"]]`,
  );
  return card.waitForSelector(button('保存配置'));
}

/** The address line under the base URL field, as shown ("" while none is drawn). */
function requestUrlLine(page) {
  return page.$eval(`${DIALOG} .help-request-url`, (line) => line.innerText).catch(() => '');
}

/** The small message lines of the settings cards, as shown. */
function formMessages(page) {
  return page.$$eval(`${DIALOG} .help-form-message`, (lines) => lines.map((l) => l.textContent));
}

test(
  'storage paths are saved trimmed, an empty one is refused, and the form reloads at each opening',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    const defaultArchives = join(app.folders.dataHome, 'com.kestrova.desktop', 'archives');
    const archives = join(app.folders.root, 'elsewhere', 'archives');
    const themes = join(app.folders.root, 'elsewhere', 'themes.json');

    await openHelp(page);
    await assertEventually(() => valueOf(page, '档案文件存储路径'), defaultArchives);
    await retype(page, '档案文件存储路径', `  ${archives}  `);
    await retype(page, '主题配置存储路径', ` ${themes}\t`);
    await (await saveButtonOf(page, '存储路径')).click();
    await assertEventually(() => formMessages(page), ['存储路径已保存。']);
    assert.equal(await valueOf(page, '档案文件存储路径'), archives);
    assert.equal(await valueOf(page, '主题配置存储路径'), themes);

    await retype(page, '档案文件存储路径', '   ');
    await (await saveButtonOf(page, '存储路径')).click();
    await assertEventually(() => formMessages(page), ['存储路径不能为空。']);

    // Unsaved text is dropped: the next opening shows what is stored, without a message.
    await closeHelp(page);
    await openHelp(page);
    await assertEventually(() => valueOf(page, '档案文件存储路径'), archives);
    assert.equal(await valueOf(page, '主题配置存储路径'), themes);
    assert.deepEqual(await formMessages(page), []);
  },
);

test(
  'model settings typed and saved come back after a restart; a key the system cannot keep is reported',
  { timeout: 2 * TEST_TIMEOUT },
  async () => {
    const first = await launchApp();
    let { page } = first;
    await openHelp(page);
    await assertEventually(() => valueOf(page, 'Model'), 'deepseek-chat');
    await retype(page, 'API Base URL', 'http://127.0.0.1:11434/v1');
    await retype(page, 'Model', 'qwen2.5:7b');
    await retype(page, 'API Key', 'sk-test-key');
    await (await saveButtonOf(page, 'LLM 配置')).click();
    // The test display has no desktop session, so there is no credential store to keep the key.
    await assertEventually(
      () => formMessages(page),
      [CREDENTIAL_STORE_UNAVAILABLE, KEY_FOR_THIS_RUN_ONLY],
    );

    await page.click(button('字体'));
    await first.saveScreenshot('help-panel-light');
    await closeHelp(page);
    await page.click('nav button[aria-label="切换日夜间"]');
    await openHelp(page);
    assert.equal(
      await page.$eval(button('字体'), (toggle) => toggle.ariaExpanded),
      'true',
      'the expanded section was collapsed again',
    );
    await first.saveScreenshot('help-panel-dark');
    await first.close({ keepFolders: true });

    const second = await launchApp({ folders: first.folders });
    page = second.page;
    await openHelp(page);
    await assertEventually(() => valueOf(page, 'Model'), 'qwen2.5:7b');
    assert.equal(await valueOf(page, 'API Base URL'), 'http://127.0.0.1:11434/v1');
    assert.equal(await valueOf(page, 'API Key'), '');
    assert.equal(await page.$eval(field('API Key'), (input) => input.placeholder), '');
  },
);

test(
  'the address a chat call goes to follows the base URL as it is typed',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await openHelp(page);
    await assertEventually(
      () => requestUrlLine(page),
      '将请求：https://api.deepseek.com/v1/chat/completions',
    );

    // Typed without leaving the field: the line follows each change, not the commit.
    for (const [typed, address] of [
      [
        'https://open.bigmodel.cn/api/paas/v4',
        'https://open.bigmodel.cn/api/paas/v4/chat/completions',
      ],
      // The whole endpoint pasted as the base.
      [
        'https://api.deepseek.com/v1/chat/completions',
        'https://api.deepseek.com/v1/chat/completions',
      ],
    ]) {
      await retype(page, 'API Base URL', typed);
      await assertEventually(() => requestUrlLine(page), `将请求：${address}`);
      assert.equal(
        await page.$eval(field('API Base URL'), (input) => input === document.activeElement),
        true,
        'the field still has the focus',
      );
    }
    await retype(
      page,
      'API Base URL',
      'https://ark.cn-beijing.volces.com/api/v3/a-long-path-for-wrapping',
    );
    await assertEventually(
      () => requestUrlLine(page),
      '将请求：https://ark.cn-beijing.volces.com/api/v3/a-long-path-for-wrapping/v1/chat/completions',
    );
    await app.saveScreenshot('help-request-url-light');
    await closeHelp(page);
    await page.click('nav button[aria-label="切换日夜间"]');
    await openHelp(page);
    await app.saveScreenshot('help-request-url-dark');

    await retype(page, 'API Base URL', '');
    await assertEventually(() => requestUrlLine(page), '');
  },
);
