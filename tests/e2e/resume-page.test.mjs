import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';

import { makeTemporaryFolder, removeTemporaryFolder } from './harness/cleanup.mjs';
import { TEST_TIMEOUT, assertEventually, launchApp } from './harness/index.mjs';
import { writePng } from './harness/pngImage.mjs';
import { button, editResumeJson, openSampleResume, previewName } from './harness/resumePage.mjs';

const UNDO = button('回到上一步');

/** The resume as the JSON editor shows it. */
async function shownResume(page) {
  await page.click(button('JSON 编辑'));
  const field = await page.waitForSelector(
    'xpath///label[span[normalize-space(.)="简历JSON"]]//textarea',
  );
  const document = JSON.parse(await field.evaluate((element) => element.value));
  await page.click(button('关闭 JSON'));
  return document;
}

function accentOf(page) {
  return page.$eval('#resume-print-root .rv-page', (sheet) =>
    getComputedStyle(sheet).getPropertyValue('--rv-accent').trim(),
  );
}

function sectionTitles(page) {
  return page.$$eval('#resume-print-root .rv-section-title', (titles) =>
    titles.map((title) => title.textContent),
  );
}

/**
 * Moves the colour picker named `label` through `colours` as a user dragging in it does,
 * then confirms the last one when `confirm` is set.
 */
async function pickColours(page, label, colours, { confirm = false } = {}) {
  await page.$eval(
    `input[type="color"][aria-label="${label}"]`,
    (input, values, confirmLast) => {
      const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
      for (const value of values) {
        setter.call(input, value);
        input.dispatchEvent(new Event('input', { bubbles: true }));
      }
      if (confirmLast) input.dispatchEvent(new Event('change', { bubbles: true }));
    },
    colours,
    confirm,
  );
}

async function undoTimes(page, times) {
  for (let done = 0; done < times; done += 1) {
    await page.click(UNDO);
  }
}

test(
  'section toggles, colour pickers and the theme reset make the versions a user expects',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);
    const original = await accentOf(page);

    await page.click(button('个人总结'));
    await assertEventually(async () => (await sectionTitles(page)).includes('个人总结'), false);
    await page.click(UNDO);
    await assertEventually(async () => (await sectionTitles(page)).includes('个人总结'), true);

    // Every colour the "强调" picker reports is a version of its own.
    await pickColours(page, '强调', ['#aa0000', '#00aa00', '#0000aa']);
    await assertEventually(() => accentOf(page), '#0000aa');
    await page.click(UNDO);
    await assertEventually(() => accentOf(page), '#00aa00');

    // The reset makes no version: undoing it gives the newest version, not #00aa00.
    await page.click(button('重置主题'));
    await assertEventually(() => accentOf(page), original);
    await page.click(UNDO);
    await assertEventually(() => accentOf(page), '#aa0000');
    await page.click(UNDO);
    await assertEventually(() => accentOf(page), original);
  },
);

test(
  'an uploaded picture is cropped into the header, toned without versions until confirmed, then cleared',
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const folder = makeTemporaryFolder('avatar');
    context.after(() => removeTemporaryFolder(folder));
    const picture = join(folder, 'photo.png');
    writePng(picture, 400, 200, (x) => (x < 200 ? [200, 30, 30] : [30, 30, 200]));
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);

    const chooser = await page.$('.avatar-picker input[type="file"]');
    await chooser.uploadFile(picture);
    const dialog = await page.waitForSelector('::-p-text(裁剪头像)');
    await page.waitForSelector('.avatar-crop-frame');
    await page.click(button('确认'));
    await dialog.evaluate((heading) => heading.isConnected);
    const avatar = await page.waitForSelector('#resume-print-root .rv-avatar');
    const size = await avatar.evaluate((image) =>
      image.decode().then(() => [image.naturalWidth, image.naturalHeight]),
    );
    assert.deepEqual(size, [256, 256]);
    assert.match((await shownResume(page)).avatarDataUrl, /^data:image\/jpeg;base64,/);

    await page.click(button('双色调'));
    const toned = await shownResume(page);
    assert.equal(toned.theme.avatarDuotone, true);
    await pickColours(page, '高光', ['#ffeeee', '#ffdddd']);
    assert.equal((await shownResume(page)).meta.updatedAt, toned.meta.updatedAt, 'no new version');
    await pickColours(page, '高光', ['#ffcccc'], { confirm: true });
    await assertEventually(async () => (await shownResume(page)).theme.avatarHighlight, '#ffcccc');
    await app.saveScreenshot('resume-page-avatar');

    await page.click(button('清除头像'));
    await page.waitForSelector('#resume-print-root .rv-avatar', { hidden: true });
    assert.equal((await shownResume(page)).avatarDataUrl, undefined);
  },
);

test(
  'theme presets are saved, renamed, loaded and deleted; the JSON editor replaces the resume',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);
    await pickColours(page, '强调', ['#123456']);

    await page.click(button('管理主题'));
    const dialog = await page.waitForSelector('[role="dialog"]');
    await page.type('[role="dialog"] input[placeholder="主题名称"]', '深蓝');
    await page.click(button('保存当前'));
    await dialog.waitForSelector('::-p-text(已保存「深蓝」)');
    await page.click(button('重命名'));
    const renameField = await page.waitForSelector('.named-list-row input');
    await renameField.evaluate((field) => field.select());
    await renameField.type('海军蓝');
    await page.click(button('确定'));
    await dialog.waitForSelector('::-p-text(已重命名为「海军蓝」)');
    await page.click('[role="dialog"] button[aria-label="关闭"]');

    await pickColours(page, '强调', ['#ff0000']);
    await assertEventually(() => accentOf(page), '#ff0000');
    await page.click(button('管理主题'));
    await page.waitForSelector('::-p-text(海军蓝)');
    await page.click(button('读取'));
    await page.waitForSelector('[role="dialog"]', { hidden: true });
    await assertEventually(() => accentOf(page), '#123456');

    await page.click(button('管理主题'));
    await page.waitForSelector('::-p-text(海军蓝)');
    await page.click(button('删除'));
    await page.waitForSelector('::-p-text(确定要删除「海军蓝」吗？)');
    await page.click(button('是'));
    await page.waitForSelector('::-p-text(暂无已保存主题。)');
    await page.click('[role="dialog"] button[aria-label="关闭"]');

    await editResumeJson(page, (document) => ({
      ...document,
      content: { ...document.content, profile: { ...document.content.profile, name: '王小明' } },
    }));
    await assertEventually(() => previewName(page), '王小明');
    // A text without a content changes nothing.
    await editResumeJson(page, () => ({ layout: { templateId: 'banner' } }));
    assert.equal(await previewName(page), '王小明');
  },
);
