import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';

import { makeTemporaryFolder, removeTemporaryFolder } from './harness/cleanup.mjs';
import { BINARY, letterAnswers, setModelAddress, startFakeModel } from './harness/fakeModel.mjs';
import { answerFileDialog } from './harness/fileDialog.mjs';
import { TEST_TIMEOUT, assertEventually, launchApp } from './harness/index.mjs';
import {
  bannerText,
  button,
  clickNavLink,
  exportAndAnswer,
  feedRows,
  openSampleResume,
} from './harness/resumePage.mjs';
import { wordText } from './harness/wordFile.mjs';
import { visibleWords, wordRecall } from './harness/words.mjs';

const run = promisify(execFile);

const LETTER_PAGES = '#letter-print-root > .rv-page';
const SCHEME_BUTTON = 'nav button[aria-label="切换日夜间"]';

/** A letter of the sample archive's own facts, so the fact guard finds nothing to ask about. */
const LETTER = {
  recipient: { company: '星海科技', role: '数据工程师', person: '王经理' },
  date: '2026年7月21日',
  salutation: '尊敬的王经理：',
  paragraphs: [
    '您好！我是示例师范大学示例专业的硕士毕业生，希望应聘贵公司的数据工程师职位。',
    '在示例研究院担任研究助理期间，我整理文献与实验日志，形成可复用纪要，并协助撰写阶段性进展说明。',
    '我重视沟通、落地与持续改进，期待有机会当面交流。',
  ],
  closing: '此致\n敬礼',
  signature: '姓名',
};

const EDITED_PARAGRAPH = '我在示例研究院担任研究助理，整理文献与实验日志。';

/** The letter's texts in reading order, as its page shows them. */
const LETTER_TEXTS = [
  LETTER.recipient.company,
  LETTER.recipient.role,
  LETTER.recipient.person,
  LETTER.date,
  LETTER.salutation,
  ...LETTER.paragraphs,
  LETTER.closing,
  LETTER.signature,
];

/** The text of the letter's blocks on its pages, one line each, without the editing aids. */
function letterText(page) {
  return page.$$eval(`${LETTER_PAGES} .rv-letter-block`, (blocks) =>
    blocks
      .map((block) => {
        const copy = block.cloneNode(true);
        copy.querySelectorAll('[data-no-export]').forEach((aid) => aid.remove());
        return [...copy.querySelectorAll('.rv-letter-line, .rv-letter-paragraph')]
          .map((line) => line.textContent)
          .join('\n');
      })
      .join('\n'),
  );
}

/** Opens the paragraph showing `shown` on the letter's page and writes `text` over it. */
async function editParagraph(page, shown, text) {
  const paragraph = await page.waitForSelector(
    `xpath///*[@id="letter-print-root"]//p[normalize-space(.)="${shown}"]/span`,
  );
  await paragraph.click();
  const editor = await page.waitForSelector('#letter-print-root .rv-editing');
  await editor.evaluate((element) => {
    element.textContent = '';
  });
  await editor.type(text);
  // Leaving the text commits it (Enter would open a new paragraph after it).
  await editor.evaluate((element) => element.blur());
}

/** The resumes the program keeps, as files. */
function resumeFiles(app) {
  const folder = join(app.folders.dataHome, 'com.kestrova.desktop', 'resumes');
  return existsSync(folder) ? readdirSync(folder).map((name) => join(folder, name)) : [];
}

/** Every word of the letter, in order, is in `text`, and nothing is out of order. */
function assertLetterWords(text, what) {
  const expected = visibleWords(LETTER_TEXTS.join('\n'));
  assert.equal(wordRecall(expected, visibleWords(text)), 1, `${what}: every word in order`);
}

test(
  '写求职信 puts the letter on its page; it is edited in place, exported to PDF and Word, and found again after a restart',
  { timeout: 4 * TEST_TIMEOUT },
  async (context) => {
    const folder = makeTemporaryFolder('cover-letter');
    context.after(() => removeTemporaryFolder(folder));
    const model = await startFakeModel(letterAnswers(LETTER, '求职信已写好。'));
    context.after(() => model.stop());
    const first = await launchApp({ binary: BINARY });
    const { page } = first;
    await setModelAddress(page, model.baseUrl);
    await openSampleResume(page);

    // The view "求职信" offers to write one; the agent's answer writes it through its tool.
    await page.click(button('求职信'));
    await page.click(button('写求职信'));
    await page.waitForSelector(LETTER_PAGES);
    assert.equal((await page.$$(LETTER_PAGES)).length, 1, 'one page');
    const shown = await letterText(page);
    let position = -1;
    for (const text of LETTER_TEXTS) {
      const next = shown.indexOf(text, position + 1);
      assert.ok(next > position, `"${text}" on the page, after the texts before it`);
      position = next;
    }
    const [request] = model.requests();
    assert.match(request.body, /写求职信/, 'the agent was asked for the letter');
    // The same name block as the resume heads the letter.
    assert.equal(await page.$eval(`${LETTER_PAGES} .rv-name`, (name) => name.textContent), '姓名');
    assert.equal(await page.$('.letter-overflow'), null, 'a one-page letter says nothing more');

    // The letter in view under the navigation bar, with the switch above it.
    await page.$eval('.preview-head', (head) => {
      head.scrollIntoView();
      window.scrollBy(0, -70);
    });
    for (const scheme of ['light', 'dark']) {
      if ((await page.evaluate(() => document.documentElement.dataset.theme)) !== scheme)
        await page.click(SCHEME_BUTTON);
      await first.saveScreenshot(`cover-letter-${scheme}`);
    }
    await page.click(SCHEME_BUTTON);

    // An edit in place, then taken back with "回到上一步".
    await editParagraph(page, LETTER.paragraphs[1], EDITED_PARAGRAPH);
    await assertEventually(async () => (await letterText(page)).includes(EDITED_PARAGRAPH), true);
    await page.click(button('回到上一步'));
    await assertEventually(
      async () => (await letterText(page)).includes(LETTER.paragraphs[1]),
      true,
    );
    assert.ok(!(await letterText(page)).includes(EDITED_PARAGRAPH));

    // Nothing to verify: the check before the export asks nothing.
    assert.equal(await page.$('.review-count'), null, 'no claims the archive lacks');
    const pdf = join(folder, 'letter.pdf');
    await exportAndAnswer(first, pdf);
    // Printing lets go of the program and takes it up again: the page is a new handle.
    await assertEventually(
      async () => (await bannerText(first.page)).includes('导出检查通过'),
      true,
    );
    const { stdout: pdfText } = await run('pdftotext', [pdf, '-']);
    assertLetterWords(pdfText, 'the PDF');
    assert.ok(!pdfText.includes('添加段落'), 'no editing aid is printed');
    const { stdout: info } = await run('pdfinfo', [pdf]);
    assert.match(info, /^Pages:\s+1$/m);
    assert.match(info, /^Title:\s+姓名 · 求职信/m);

    const docx = join(folder, 'letter.docx');
    await Promise.all([
      first.page.click(button('导出 Word')),
      answerFileDialog(first, '导出 Word', docx),
    ]);
    await assertEventually(() => existsSync(docx), true);
    assertLetterWords(await wordText(docx), 'the Word file');

    // The letter follows the resume's template: the banner's band heads it too.
    await first.page.click(button('上轨'));
    await first.page.waitForSelector(`${LETTER_PAGES} .rv-banner .rv-name`);
    await first.saveScreenshot('cover-letter-banner');

    // Kept with its resume across a restart.
    await assertEventually(
      () =>
        resumeFiles(first).some((file) =>
          readFileSync(file, 'utf8').includes(LETTER.paragraphs[1]),
        ),
      true,
      { timeout: 10_000 },
    );
    await first.close({ keepFolders: true });
    const second = await launchApp({ binary: BINARY, folders: first.folders });
    await clickNavLink(second.page, '简历');
    await second.page.click(button('求职信'));
    await second.page.waitForSelector(LETTER_PAGES);
    assertLetterWords(await letterText(second.page), 'the letter after a restart');
  },
);

test(
  'a letter with a figure the archive does not hold is named in the feed and marked on its page',
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const invented = {
      ...LETTER,
      paragraphs: [
        LETTER.paragraphs[0],
        '我曾把实验日志的整理时间缩短了 45%。',
        LETTER.paragraphs[2],
      ],
    };
    const model = await startFakeModel(letterAnswers(invented, '求职信已写好。'));
    context.after(() => model.stop());
    const app = await launchApp({ binary: BINARY });
    const { page } = app;
    await setModelAddress(page, model.baseUrl);
    await openSampleResume(page);

    await page.click(button('求职信'));
    await page.click(button('写求职信'));
    await page.waitForSelector(LETTER_PAGES);
    await assertEventually(
      async () =>
        (await feedRows(page)).some((row) => row.includes('事实核对：1 处内容在档案中找不到')),
      true,
    );
    // The switch's name carries the count ("标出待核实内容 1").
    await page.$$eval('.review-bar button', (toggles) =>
      toggles.find((toggle) => toggle.textContent.startsWith('标出待核实内容')).click(),
    );
    await assertEventually(
      () =>
        page.$$eval('#letter-print-root mark.rv-claim', (marks) =>
          marks.map((mark) => mark.textContent),
        ),
      ['45%'],
    );
  },
);
