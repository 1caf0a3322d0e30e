import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';

import { makeTemporaryFolder, removeTemporaryFolder } from './harness/cleanup.mjs';
import { answerFileDialog } from './harness/fileDialog.mjs';
import { TEST_TIMEOUT, launchApp, saveInBothSchemes, waitFor } from './harness/index.mjs';
import {
  PREVIEW_PAGES,
  bannerText,
  button,
  editResumeJson,
  exportAndAnswer,
  openSampleResume,
} from './harness/resumePage.mjs';
import { wordText } from './harness/wordFile.mjs';

const run = promisify(execFile);

test(
  'a resume set to English draws, prints and exports to Word in English',
  { timeout: 2 * TEST_TIMEOUT },
  async (context) => {
    const folder = makeTemporaryFolder('english-resume');
    context.after(() => removeTemporaryFolder(folder));
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);
    await editResumeJson(page, (document) => ({ ...document, language: 'en' }));
    const titles = () =>
      page.$$eval(`${PREVIEW_PAGES} .rv-section-title`, (all) => all.map((t) => t.textContent));
    await waitFor(async () => (await titles()).includes('Work Experience'), {
      message: 'the English section titles',
    });

    const pages = await page.$$eval(PREVIEW_PAGES, (all) =>
      all.map((sheet) => ({ lang: sheet.getAttribute('lang'), text: sheet.textContent })),
    );
    assert.deepEqual(new Set(pages.map((sheet) => sheet.lang)), new Set(['en']));
    const shown = pages.map((sheet) => sheet.text).join('\n');
    for (const text of ['Education', 'Skills', 'Jul 2024 — Mar 2025', 'Jan 2026 — Present'])
      assert.ok(shown.includes(text), `"${text}" on the pages`);
    assert.ok(shown.includes('示例技能 A: 熟悉'), 'the skill line in English punctuation');
    await page.$eval(`${PREVIEW_PAGES} .rv-section-title`, (title) =>
      title.scrollIntoView({ block: 'center' }),
    );
    await saveInBothSchemes(app, 'english-resume');
    // Back to the top, where the export buttons show below the navigation bar.
    await page.evaluate(() => window.scrollTo(0, 0));

    const pdf = join(folder, 'english.pdf');
    await exportAndAnswer(app, pdf);
    await waitFor(async () => (await bannerText(app.page)).includes('导出检查通过'), {
      message: 'the export check passed',
    });
    const { stdout: printed } = await run('pdftotext', [pdf, '-']);
    for (const text of ['Work Experience', 'Jul 2024', 'Present'])
      assert.ok(printed.includes(text), `"${text}" in the PDF`);

    const docx = join(folder, 'english.docx');
    await Promise.all([
      app.page.click(button('导出 Word')),
      answerFileDialog(app, '导出 Word', docx),
    ]);
    await waitFor(() => existsSync(docx), { message: 'the Word file written' });
    assert.match(await wordText(docx), /^Work Experience$/m);
  },
);
