import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import {
  BINARY,
  setModelAddress,
  startFakeModel,
  textAnswer,
  toolCallAnswer,
} from './harness/fakeModel.mjs';
import { TEST_TIMEOUT, assertEventually, launchApp } from './harness/index.mjs';
import {
  PREVIEW_PAGES,
  button,
  clickNavLink,
  openSampleResume,
  previewName,
} from './harness/resumePage.mjs';

const field = (label, kind = 'input') =>
  `xpath///label[span[normalize-space(.)="${label}"]]//${kind}`;

async function typeInto(page, label, text, kind) {
  await page.type(field(label, kind), text);
}

function fieldValue(page, label, kind) {
  return page.$eval(field(label, kind), (element) => element.value).catch(() => null);
}

function resumeFiles(app) {
  const folder = join(app.folders.dataHome, 'com.kestrova.desktop', 'resumes');
  try {
    return readdirSync(folder).map((name) => join(folder, name));
  } catch {
    return [];
  }
}

test(
  'a tailored resume comes back after a restart with its targets, and is listed in "简历库"',
  { timeout: 2 * TEST_TIMEOUT },
  async (context) => {
    const model = await startFakeModel([
      toolCallAnswer([
        ['apply_resume_patch', { patch: { op: 'set_profile', profile: { name: '李雷（数据）' } } }],
      ]),
      textAnswer('简历已生成。'),
    ]);
    context.after(() => model.stop());
    const first = await launchApp({ binary: BINARY });
    await setModelAddress(first.page, model.baseUrl);
    await openSampleResume(first.page);
    await typeInto(first.page, '目标公司', '星海科技');
    await typeInto(first.page, '目标岗位', '数据工程师');
    await typeInto(first.page, '岗位描述', '负责数据平台建设。', 'textarea');
    await first.page.click(button('发送'));
    await assertEventually(() => previewName(first.page), '李雷（数据）', { timeout: 15_000 });

    // Written a moment after the change, without waiting for the window to close.
    await assertEventually(
      () => resumeFiles(first).some((file) => /李雷（数据）/.test(readFileSync(file, 'utf8'))),
      true,
      { timeout: 10_000 },
    );
    await first.close({ keepFolders: true });

    const second = await launchApp({ binary: BINARY, folders: first.folders });
    const { page } = second;
    await clickNavLink(page, '简历');
    await page.waitForSelector(PREVIEW_PAGES);
    await assertEventually(() => previewName(page), '李雷（数据）');
    assert.equal(await fieldValue(page, '目标公司'), '星海科技');
    assert.equal(await fieldValue(page, '目标岗位'), '数据工程师');
    assert.equal(await fieldValue(page, '岗位描述', 'textarea'), '负责数据平台建设。');
    assert.match(
      await page.$eval('.current-archive', (row) => row.textContent),
      /李雷（数据）|姓名/,
    );

    await page.click(button('简历库'));
    const dialog = await page.waitForSelector('[role="dialog"]');
    const row = await dialog.waitForSelector('::-p-text(星海科技 · 数据工程师)');
    assert.match(await row.evaluate((element) => element.closest('li').textContent), /（当前）/);
    await second.saveScreenshot('resume-library');
  },
);
