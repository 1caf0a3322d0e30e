import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { makeTemporaryFolder, removeTemporaryFolder } from './harness/cleanup.mjs';
import { TEST_TIMEOUT, answerFileDialog, assertEventually, launchApp } from './harness/index.mjs';
import { BINARY, setModelAddress, startFakeModel, textAnswer } from './harness/fakeModel.mjs';
import { confirmImportAsNew, importReviewDialog } from './harness/importReview.mjs';
import { button } from './harness/resumePage.mjs';

const REPOSITORY = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const CORPUS = join(REPOSITORY, '..', 'shared', 'corpus');
const RESUME_DOCX = join(CORPUS, 'resume-libreoffice-cv.docx');
// The same CV saved as PDF.
const RESUME_PDF = join(CORPUS, 'resume-libreoffice-cv.pdf');

const IMPORTED_AS_NEW = '已根据导入简历新建档案（请命名后保存）。';
const MERGED = '已将导入内容合并入当前档案。';
const SCHEME_BUTTON = 'nav button[aria-label="切换日夜间"]';

function bannerText(page) {
  return page.$eval('main [role="status"]', (banner) => banner.textContent).catch(() => null);
}

function heading(page) {
  return page.$eval('main h1', (element) => element.textContent);
}

function pendingName(page) {
  return page.$eval('input[placeholder="档案名称"]', (field) => field.value).catch(() => null);
}

async function importFile(app, path) {
  await Promise.all([app.page.click(button('导入')), answerFileDialog(app, '导入简历', path)]);
}

/** Opens "示例档案" from the library dialog. */
async function openSampleArchive(page) {
  await page.click(button('打开'));
  const library = await page.waitForSelector('[role="dialog"]');
  const row = await (
    await library.waitForSelector('::-p-text(示例档案)')
  ).evaluateHandle((element) => element.closest('li'));
  await (await row.$(button('打开'))).click();
  await assertEventually(() => bannerText(page), '已打开：示例档案');
}

/** The in-page dialog that asks what becomes of the open archive; clicks `choice`. */
async function chooseInDialog(page, choice) {
  const dialog = await page.waitForSelector('[role="dialog"]');
  await (await dialog.waitForSelector(button(choice))).click();
  // The review of the import may take its place at once.
  await page.waitForFunction((element) => !element.isConnected, {}, dialog);
}

/** The scripted model on a free loopback port, answering each request with the next answer. */
/** A model's answer: the archive in a fenced block, as models like to write it. */
function answerWith(archive) {
  return textAnswer(`\`\`\`json\n${JSON.stringify(archive)}\n\`\`\``);
}

const convertedArchive = {
  schemaVersion: '1.0',
  profile: { name: 'Joe Bloggs', email: 'j.bloggs@localhost.com' },
  // The model repeats one id; the page still gets distinct ones.
  sections: [
    { id: 'same', type: 'education', title: '教育经历', items: [{ school: 'LID University' }] },
    { id: 'same', type: 'experience', title: '工作经历', items: [{ company: 'Anytown Ltd' }] },
  ],
  customSectionTypes: [],
};

test(
  'a .docx picked in the file dialog needs a model, then becomes a new archive; a .pdf merges into it',
  { timeout: 2 * TEST_TIMEOUT },
  async (context) => {
    const model = await startFakeModel([
      answerWith(convertedArchive),
      answerWith(convertedArchive),
    ]);
    context.after(() => model.stop());
    const app = await launchApp({ binary: BINARY });
    const { page } = app;

    // The default model settings have no key.
    await importFile(app, RESUME_DOCX);
    await assertEventually(() => bannerText(page), '需配置 llm 才能继续。', { timeout: 15_000 });
    assert.deepEqual(model.requests(), []);

    await setModelAddress(page, model.baseUrl);
    await importFile(app, RESUME_DOCX);
    await confirmImportAsNew(page);
    await assertEventually(() => bannerText(page), IMPORTED_AS_NEW, { timeout: 30_000 });
    assert.equal(await pendingName(page), 'Joe Bloggs');
    assert.equal(await heading(page), '档案');
    const [request] = model.requests();
    assert.match(JSON.parse(request.body).messages[1].content, /Joe Bloggs/);

    await importFile(app, RESUME_PDF);
    const dialog = await page.waitForSelector('[role="dialog"]', { timeout: 30_000 });
    assert.match(JSON.parse(model.requests()[1].body).messages[1].content, /Joe Bloggs/);
    assert.match(await dialog.evaluate((element) => element.textContent), /「Joe Bloggs」/);
    await chooseInDialog(page, '合并入当前档案');
    const review = await importReviewDialog(page, '合并导入内容');
    await (await review.waitForSelector(button('合并选中内容'))).click();
    await assertEventually(() => bannerText(page), MERGED);
    // Each imported item came twice into its section; the two sections kept apart.
    await assertEventually(
      () => page.$$eval('input[aria-label="板块标题"]', (fields) => fields.length),
      2,
    );
    const schools = await page.$$eval('::-p-aria(学校[role="textbox"])', (fields) =>
      fields.map((field) => field.value),
    );
    assert.deepEqual(schools, ['LID University', 'LID University']);
    assert.equal(model.requests().length, 2);
    await app.saveScreenshot('import-merged');
  },
);

test(
  'a .resumex with a byte-order mark imports without a model; cancelling keeps the open archive',
  { timeout: 2 * TEST_TIMEOUT },
  async (context) => {
    const folder = makeTemporaryFolder('import');
    context.after(() => removeTemporaryFolder(folder));
    const file = join(folder, 'lin.resumex');
    const archive = {
      schemaVersion: '1.0',
      profile: { name: ' 林晓雯 ' },
      sections: [{ type: 'summary', title: '个人总结', items: [{ content: '十年经验' }] }],
    };
    writeFileSync(file, `\uFEFF${JSON.stringify(archive)}`);
    const app = await launchApp({ binary: BINARY });
    const { page } = app;

    await openSampleArchive(page);

    // Nothing chosen: the banner is cleared and stays empty.
    await importFile(app, null);
    await assertEventually(() => page.$(button('导入')).then((found) => found !== null), true);
    assert.equal(await bannerText(page), '');

    await importFile(app, file);
    await page.waitForSelector('[role="dialog"]');
    await app.saveScreenshot('import-choice-dialog');
    await chooseInDialog(page, '取消导入');
    await assertEventually(() => bannerText(page), '已取消导入。');
    assert.equal(await heading(page), '档案 · 示例档案');

    await importFile(app, file);
    // The sample archive has no unsaved changes: nothing to save or discard.
    await chooseInDialog(page, '新建档案');
    await confirmImportAsNew(page);
    await assertEventually(() => bannerText(page), IMPORTED_AS_NEW);
    assert.equal(await heading(page), '档案');
    assert.equal(await pendingName(page), '林晓雯');
    assert.equal(
      await page.$eval('::-p-aria(总结内容[role="textbox"])', (field) => field.value),
      '十年经验',
    );
  },
);

test(
  '停止 beside 导入中… ends an import waiting for the model; the open archive stays as it was',
  { timeout: 2 * TEST_TIMEOUT },
  async (context) => {
    // The model would answer after two minutes.
    const model = await startFakeModel(
      [answerWith(convertedArchive)].map((answer) => ({
        ...answer,
        delayMs: 120_000,
      })),
    );
    context.after(() => model.stop());
    const app = await launchApp({ binary: BINARY });
    const { page } = app;
    await setModelAddress(page, model.baseUrl);
    await openSampleArchive(page);
    const sectionsBefore = await page.$$eval('input[aria-label="板块标题"]', (fields) =>
      fields.map((field) => field.value),
    );

    await importFile(app, RESUME_PDF);
    await assertEventually(() => model.requests().length, 1, { timeout: 30_000 });
    assert.notEqual(await page.$(button('导入中…')), null);
    await app.saveScreenshot('import-running-with-stop');
    await page.click(button('停止'));

    await assertEventually(() => bannerText(page), '已停止导入。', { timeout: 5_000 });
    assert.notEqual(await page.$(button('导入')), null);
    assert.equal(await page.$(button('停止')), null);
    assert.equal(await page.$('[role="dialog"]'), null);
    assert.equal(await heading(page), '档案 · 示例档案');
    assert.deepEqual(
      await page.$$eval('input[aria-label="板块标题"]', (fields) =>
        fields.map((field) => field.value),
      ),
      sectionsBefore,
    );
  },
);

// What the scripted model reads out of the CV for the merge review: a field the sample lacks,
// a link, items for three sections the sample has, and a custom section it has not.
const reviewedArchive = {
  schemaVersion: '1.0',
  profile: {
    name: 'Joe Bloggs',
    wechat: 'joebloggs',
    links: [{ label: 'GitHub', url: 'github.com/joebloggs' }],
  },
  sections: [
    { type: 'education', title: '教育', items: [{ school: 'LID University', degree: 'BSc' }] },
    {
      type: 'experience',
      title: '工作',
      items: [
        { company: 'Anytown Ltd', title: 'Engineer', start: '2019.07' },
        { company: 'Sometown Co', title: 'Intern' },
      ],
    },
    { type: 'custom', title: '开源贡献', items: [{ leftBold: 'kestrel-lib' }] },
  ],
  customSectionTypes: [],
};

/** The values of the archive page's text fields named `label` ("公司", "学校"…). */
function fieldValues(page, label) {
  return page.$$eval(`::-p-aria(${label}[role="textbox"])`, (fields) =>
    fields.map((field) => field.value),
  );
}

function sectionTitles(page) {
  return page.$$eval('input[aria-label="板块标题"]', (fields) =>
    fields.map((field) => field.value),
  );
}

function unsavedMark(page) {
  return page.$('.archive-unsaved').then((mark) => mark !== null);
}

/** Clicks the box of the review's row or group that shows `text`. */
async function uncheck(dialog, text) {
  const row = await (
    await dialog.waitForSelector(`::-p-text(${text})`)
  ).evaluateHandle((element) => element.closest('label, header').querySelector('input'));
  assert.equal(await row.evaluate((box) => box.checked), true);
  // In the middle of the list, so the footer that stays in view does not cover the box.
  await row.evaluate((box) => box.scrollIntoView({ block: 'center' }));
  await row.click();
  assert.equal(await row.evaluate((box) => box.checked), false);
}

test(
  'merging a .docx shows what it adds; going back changes nothing; only the checked entries are merged',
  { timeout: 2 * TEST_TIMEOUT },
  async (context) => {
    const model = await startFakeModel([answerWith(reviewedArchive), answerWith(reviewedArchive)]);
    context.after(() => model.stop());
    const app = await launchApp({ binary: BINARY });
    const { page } = app;
    await setModelAddress(page, model.baseUrl);
    await openSampleArchive(page);
    const before = {
      companies: await fieldValues(page, '公司'),
      schools: await fieldValues(page, '学校'),
      titles: await sectionTitles(page),
    };
    assert.equal(await unsavedMark(page), false);

    // Looked at, then left: the archive stays as it was, with nothing unsaved.
    await importFile(app, RESUME_DOCX);
    await chooseInDialog(page, '合并入当前档案');
    let review = await importReviewDialog(page, '合并导入内容');
    const rows = await review.$$eval('.import-review-group', (groups) =>
      groups.map((group) => group.innerText.replace(/\s+/g, ' ').trim()),
    );
    assert.deepEqual(rows, [
      '基本信息 1/1 wechat joebloggs',
      '链接 1/1 GitHub github.com/joebloggs',
      '教育经历 1/1 LID University BSc',
      '工作经历 2/2 Anytown Ltd Engineer · 2019.07 Sometown Co Intern',
      '开源贡献 新板块 1/1 kestrel-lib',
    ]);
    assert.match(await review.evaluate((element) => element.innerText), /已选 6 \/ 6 项/);
    assert.equal(
      await page.evaluate(() => document.activeElement?.closest('[role="dialog"]') !== null),
      true,
      'the focus is in the dialog',
    );
    await app.saveScreenshot('import-review-light');
    await (await review.waitForSelector(button('返回'))).click();
    await chooseInDialog(page, '取消导入');
    await assertEventually(() => bannerText(page), '已取消导入。');
    assert.deepEqual(
      {
        companies: await fieldValues(page, '公司'),
        schools: await fieldValues(page, '学校'),
        titles: await sectionTitles(page),
      },
      before,
    );
    assert.equal(await unsavedMark(page), false);

    // In the dark scheme, one item and the new section unchecked, the rest merged.
    await page.click(SCHEME_BUTTON);
    await page.waitForSelector('html[data-theme="dark"]');
    await importFile(app, RESUME_DOCX);
    await chooseInDialog(page, '合并入当前档案');
    review = await importReviewDialog(page, '合并导入内容');
    await uncheck(review, 'Sometown Co');
    await uncheck(review, '开源贡献');
    assert.match(await review.evaluate((element) => element.innerText), /已选 4 \/ 6 项/);
    await app.saveScreenshot('import-review-dark');
    await (await review.waitForSelector(button('合并选中内容'))).click();

    await assertEventually(() => bannerText(page), MERGED);
    assert.equal(model.requests().length, 2);
    assert.deepEqual(await fieldValues(page, '公司'), [...before.companies, 'Anytown Ltd']);
    assert.deepEqual(await fieldValues(page, '学校'), [...before.schools, 'LID University']);
    assert.deepEqual(await sectionTitles(page), before.titles);
    const urls = await page.$$eval('input[placeholder="URL"]', (fields) =>
      fields.map((field) => field.value),
    );
    assert.deepEqual(urls.slice(-1), ['github.com/joebloggs']);
    assert.equal(await unsavedMark(page), true);
  },
);
