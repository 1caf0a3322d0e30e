import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { makeTemporaryFolder, removeTemporaryFolder } from './harness/cleanup.mjs';
import { BINARY } from './harness/fakeModel.mjs';
import { TEST_TIMEOUT, answerFileDialog, assertEventually, launchApp } from './harness/index.mjs';
import { confirmImportAsNew } from './harness/importReview.mjs';
import {
  PREVIEW_PAGES,
  button,
  clickNavLink,
  feedRows,
  openSampleResume,
} from './harness/resumePage.mjs';
import { wordText } from './harness/wordFile.mjs';
import { visibleWords, wordRecall } from './harness/words.mjs';

const REPOSITORY = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const SAMPLES = join(REPOSITORY, 'tests', 'data', 'json-resume');

function bannerText(page) {
  return page.$eval('main [role="status"]', (banner) => banner.textContent).catch(() => null);
}

/** Clicks the button `name` and answers the native dialog titled `title` with `path`. */
async function clickAndAnswer(app, name, title, path) {
  await Promise.all([app.page.click(button(name)), answerFileDialog(app, title, path)]);
}

test(
  '导出 Word writes the resume through the save dialog, word for word as the preview shows it',
  { timeout: 2 * TEST_TIMEOUT },
  async (context) => {
    const folder = makeTemporaryFolder('word-export');
    context.after(() => removeTemporaryFolder(folder));
    const app = await launchApp({ binary: BINARY });
    const { page } = app;
    await openSampleResume(page);
    assert.equal(
      await page.$eval(button('导出 Word'), (element) => element.getAttribute('title')),
      'Word 文件为单栏排版，便于在 Word 中修改',
    );

    // Cancelled: nothing is written and nothing is reported.
    const rowsBefore = (await feedRows(page)).length;
    await clickAndAnswer(app, '导出 Word', '导出 Word', null);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal((await feedRows(page)).length, rowsBefore);
    assert.equal(await page.$('.export-banner'), null);

    // The name typed without its ending gets ".docx"; the export banner names the file.
    const path = join(folder, 'sample-resume');
    await clickAndAnswer(app, '导出 Word', '导出 Word', path);
    await assertEventually(
      () => page.$eval('.export-banner-file', (file) => file.title).catch(() => null),
      `${path}.docx`,
    );
    assert.ok(existsSync(`${path}.docx`));
    const preview = await page.$$eval(PREVIEW_PAGES, (pages) =>
      pages.map((sheet) => sheet.innerText).join('\n'),
    );
    const previewWords = visibleWords(preview);
    const documentWords = visibleWords(await wordText(`${path}.docx`));
    assert.equal(wordRecall(previewWords, documentWords), 1, 'every shown word, in order');
    assert.equal(wordRecall(documentWords, previewWords), 1, 'no word the preview lacks');

    // "复制为文本" puts plain text on the clipboard, "复制为 Markdown" the Markdown.
    await page.click(button('复制为文本'));
    await assertEventually(
      async () => (await feedRows(page)).some((row) => row === '已复制为文本'),
      true,
    );
    await page.click(button('复制为 Markdown'));
    await assertEventually(
      async () => (await feedRows(page)).some((row) => row.includes('已复制为文本（Markdown）')),
      true,
    );
    await app.saveScreenshot('open-formats-resume-actions');
  },
);

test(
  'a JSON Resume imports through the file dialog and the archive leaves as JSON Resume again',
  { timeout: 2 * TEST_TIMEOUT },
  async (context) => {
    const folder = makeTemporaryFolder('json-resume');
    context.after(() => removeTemporaryFolder(folder));
    const notResume = join(folder, 'package.json');
    writeFileSync(notResume, JSON.stringify({ name: 'left-pad', version: '1.0.0' }));
    const app = await launchApp({ binary: BINARY });
    const { page } = app;
    await clickNavLink(page, '档案');

    await clickAndAnswer(app, '导入', '导入简历', notResume);
    await assertEventually(() => bannerText(page), '导入失败，该 JSON 文件不是 JSON Resume 简历。');

    // No model is configured: a JSON Resume needs none.
    await clickAndAnswer(app, '导入', '导入简历', join(SAMPLES, 'every-kind.json'));
    await confirmImportAsNew(page);
    await assertEventually(() => bannerText(page), '已根据导入简历新建档案（请命名后保存）。');
    assert.equal(
      await page.$eval('input[placeholder="档案名称"]', (field) => field.value),
      'Richard Hendricks',
    );
    const titles = await page.$$eval('input[aria-label="板块标题"]', (fields) =>
      fields.map((field) => field.value),
    );
    assert.ok(
      titles.includes('工作经历') && titles.includes('志愿经历') && titles.includes('其他信息'),
    );

    const exported = join(folder, 'richard.json');
    await clickAndAnswer(app, '导出 JSON Resume', '导出 JSON Resume', exported);
    await assertEventually(() => bannerText(page), `已导出：${exported}`);
    const resume = JSON.parse(readFileSync(exported, 'utf8'));
    assert.equal(resume.basics.name, 'Richard Hendricks');
    assert.equal(resume.work[0].name, 'Pied Piper');
    await app.saveScreenshot('open-formats-archive-imported');
  },
);
