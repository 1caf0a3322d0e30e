import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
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

/**
 * A JPEG drawn by the page's own canvas (400 × 200, left half red, right half blue) with an
 * EXIF orientation inserted after its start marker, as a camera stores a photo taken on its
 * side.
 */
async function jpegWithOrientation(page, orientation) {
  const base64 = await page.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 400;
    canvas.height = 200;
    const context = canvas.getContext('2d');
    context.fillStyle = 'rgb(200, 30, 30)';
    context.fillRect(0, 0, 200, 200);
    context.fillStyle = 'rgb(30, 30, 200)';
    context.fillRect(200, 0, 200, 200);
    return canvas.toDataURL('image/jpeg', 0.95).split(',')[1];
  });
  const jpeg = Buffer.from(base64, 'base64');
  const tiff = Buffer.from([
    0x4d,
    0x4d,
    0,
    42,
    0,
    0,
    0,
    8,
    0,
    1,
    0x01,
    0x12,
    0,
    3,
    0,
    0,
    0,
    1,
    0,
    orientation,
    0,
    0,
    0,
    0,
    0,
    0,
  ]);
  const payload = Buffer.concat([Buffer.from('Exif\0\0', 'latin1'), tiff]);
  const length = payload.length + 2;
  const segment = Buffer.concat([Buffer.from([0xff, 0xe1, length >> 8, length & 0xff]), payload]);
  return Buffer.concat([jpeg.subarray(0, 2), segment, jpeg.subarray(2)]);
}

test(
  'a photo stored on its side is shown upright in the crop dialog and cut upright where framed',
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const folder = makeTemporaryFolder('avatar-exif');
    context.after(() => removeTemporaryFolder(folder));
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);
    const picture = join(folder, 'photo.jpg');
    // Orientation 6: turned a quarter clockwise, red on top of a 200 × 400 picture.
    writeFileSync(picture, await jpegWithOrientation(page, 6));

    await (await page.$('.avatar-picker input[type="file"]')).uploadFile(picture);
    await page.waitForSelector('.avatar-crop-frame');
    const shown = await page.$eval('.avatar-crop-stage img', (image) => [
      image.naturalWidth,
      image.naturalHeight,
    ]);
    assert.deepEqual(shown, [200, 400]);
    await page.click(button('确认'));

    // The centre square of the upright picture: red above, blue below.
    const avatar = await page.waitForSelector('#resume-print-root .rv-avatar');
    const [top, bottom] = await avatar.evaluate(async (image) => {
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const drawing = canvas.getContext('2d');
      drawing.drawImage(image, 0, 0);
      const at = (x, y) => Array.from(drawing.getImageData(x, y, 1, 1).data.slice(0, 3));
      return [at(128, 40), at(128, 216)];
    });
    assert.ok(top[0] > 150 && top[2] < 90, `top ${top}`);
    assert.ok(bottom[2] > 150 && bottom[0] < 90, `bottom ${bottom}`);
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
