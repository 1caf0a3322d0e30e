import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';

import { makeTemporaryFolder, removeTemporaryFolder } from './harness/cleanup.mjs';
import {
  BINARY,
  setModelAddress,
  startFakeModel,
  textAnswer,
  toolCallAnswer,
} from './harness/fakeModel.mjs';
import { TEST_TIMEOUT, launchApp, waitFor } from './harness/index.mjs';
import {
  PREVIEW_PAGES,
  TEMPLATES,
  bannerText,
  button,
  editResumeJson,
  exportAndAnswer,
  feedRows,
  openSampleResume,
  withItemsRepeated,
} from './harness/resumePage.mjs';

const run = promisify(execFile);

async function pdfPages(path) {
  const { stdout } = await run('pdfinfo', [path]);
  return {
    count: Number(/^Pages:\s+(\d+)/m.exec(stdout)[1]),
    size: /^Page size:\s+(.*)$/m.exec(stdout)[1],
  };
}

/** The colour of the pixel at (x, y), as fractions of the page, of page `number` at 20 dpi. */
async function pixelOf(path, number, x, y) {
  const { stdout } = await run(
    'pdftoppm',
    ['-r', '20', '-f', String(number), '-l', String(number), path],
    { encoding: 'buffer', maxBuffer: 8 * 1024 * 1024 },
  );
  // Binary PPM: "P6\n<width> <height>\n255\n" then RGB bytes.
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(stdout.subarray(0, 40).toString('latin1'));
  const [width, height] = [Number(header[1]), Number(header[2])];
  const offset = header[0].length + 3 * (Math.floor(y * height) * width + Math.floor(x * width));
  return [...stdout.subarray(offset, offset + 3)];
}

function rgbOf(cssColor) {
  return /rgb\((\d+), (\d+), (\d+)\)/.exec(cssColor).slice(1).map(Number);
}

// A blank item once printed a lone "—" (its empty date range) in the PDF.
test(
  'an item left blank prints nothing in the PDF',
  { timeout: 2 * TEST_TIMEOUT },
  async (context) => {
    const folder = makeTemporaryFolder('export');
    context.after(() => removeTemporaryFolder(folder));
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);
    const entries = () =>
      page.$$eval(
        '#resume-print-root > .rv-page .rv-section[data-type="experience"] .rv-entry',
        (all) => all.length,
      );
    const shownBefore = await entries();
    // A blank item first, and the first job again (a fact of the archive) to know the edit is in.
    await editResumeJson(page, (document) => {
      const work = document.content.sections.find((section) => section.type === 'experience');
      const blank = { company: '', title: ' ', start: '', end: '\u3000', note: '', highlights: [] };
      work.items = [blank, ...work.items, work.items[0]];
      return document;
    });
    await waitFor(async () => (await entries()) === shownBefore + 1, {
      message: 'the repeated job drawn and the blank item left out',
    });

    const path = join(folder, 'blank-item.pdf');
    await exportAndAnswer(app, path);
    const { stdout: text } = await run('pdftotext', [path, '-']);
    assert.doesNotMatch(text, /^\s*—\s*$/m, 'no line holds a lone "—"');
  },
);

test(
  'a two-page sidebar resume exports as two A4 pages with the rail, its text and its links',
  { timeout: 2 * TEST_TIMEOUT },
  async (context) => {
    const folder = makeTemporaryFolder('export');
    context.after(() => removeTemporaryFolder(folder));
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);
    await page.click(button('左轨'));
    await editResumeJson(page, (document) => withItemsRepeated(document, 2));
    await waitFor(async () => (await page.$$(PREVIEW_PAGES)).length === 2, {
      message: 'a resume of two pages',
    });
    const railColour = rgbOf(
      await page.$eval('.rv-rail', (rail) => getComputedStyle(rail).backgroundColor),
    );
    const titlesIn = (column) =>
      page.$$eval(`#resume-print-root ${column} .rv-section-title`, (all) =>
        all.map((title) => title.textContent),
      );
    const mainTitles = await titlesIn('.rv-main');
    const railTitles = await titlesIn('.rv-rail');

    const path = join(folder, 'resume-export.pdf');
    await exportAndAnswer(app, path);

    assert.deepEqual(await pdfPages(path), { count: 2, size: '594.96 x 841.92 pts (A4)' });
    for (const number of [1, 2]) {
      // Inside the rail, left of its text (the page margin is its padding).
      const pixel = await pixelOf(path, number, 0.03, 0.5);
      pixel.forEach((channel, index) =>
        assert.ok(
          Math.abs(channel - railColour[index]) <= 6,
          `page ${number}: ${pixel} vs ${railColour}`,
        ),
      );
    }
    const { stdout: text } = await run('pdftotext', [path, '-']);
    assert.ok(text.includes('姓名'));
    // The main column reads in order; the rail's titles are there too.
    let position = -1;
    for (const title of new Set(mainTitles)) {
      const next = text.indexOf(title, position + 1);
      assert.ok(next > position, `"${title}" comes after the titles before it`);
      position = next;
    }
    for (const title of railTitles) assert.ok(text.includes(title), `"${title}" is in the text`);
    assert.doesNotMatch(text, /[\uFB00-\uFB06]/, 'no ligature glyphs');
    const bytes = readFileSync(path).toString('latin1');
    assert.match(bytes, /\/URI \(https:\/\/example\.com\/me\)/, 'links are link annotations');

    // A second export, cancelled in the dialog, writes nothing.
    await exportAndAnswer(app, null);
    assert.deepEqual(readdirSync(folder), ['resume-export.pdf']);
    assert.equal(await app.page.title(), 'Kestrova', 'the main view keeps its title');
  },
);

test(
  'an export is refused while the resume check finds errors',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);
    await editResumeJson(page, (document) => ({
      ...document,
      content: {
        ...document.content,
        profile: { ...document.content.profile, name: '' },
        sections: document.content.sections.map((section) => ({ ...section, visible: false })),
      },
    }));
    await page.click(button('导出 PDF'));
    await waitFor(async () => (await feedRows(page)).includes('校验失败：姓名为空；没有可见板块'), {
      message: 'the refusal in the agent feed',
    });
  },
);

test(
  "the agent's export_pdf prints through the same dialog; the feed names the file, the model gets the result word",
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const folder = makeTemporaryFolder('agent-export');
    const model = await startFakeModel([
      toolCallAnswer([['export_pdf', {}]]),
      textAnswer('已导出。'),
    ]);
    context.after(async () => {
      removeTemporaryFolder(folder);
      await model.stop();
    });
    const app = await launchApp({ binary: BINARY });
    await setModelAddress(app.page, model.baseUrl);
    await openSampleResume(app.page);
    await app.page.type('input[placeholder="输入需求…"]', '导出 PDF');

    const path = join(folder, 'by-agent.pdf');
    await exportAndAnswer(app, path, '发送');
    assert.equal((await pdfPages(path)).count, 2);
    await waitFor(async () => (await feedRows(app.page)).at(-1) === '已导出。', {
      message: "the agent's answer",
    });
    // The file and the check's verdict are the feed's, right after the export's row.
    const rows = await feedRows(app.page);
    const exportRow = rows.indexOf('· 导出 PDF。');
    assert.equal(rows[exportRow + 1], `· 已导出：${path}；导出检查通过`, JSON.stringify(rows));
    // The model gets the result word only: the path, which names the user, stays here.
    const bodies = model.requests().map((request) => request.body);
    const lastMessage = JSON.parse(bodies.at(-1)).messages.at(-1);
    assert.deepEqual([lastMessage.role, lastMessage.content], ['tool', 'exported: print-window']);
    assert.ok(
      !bodies.some((body) => body.includes(folder)),
      'no path of the export reaches the model',
    );
  },
);

/** Text without white space or the list bullets the engine draws as glyphs. */
const squeezed = (text) => text.replace(/[\s•]/g, '');

/** Each page's text of the PDF at `path` in content order, as an ATS reads it. */
async function pdfPageTexts(path) {
  const { stdout } = await run('pdftotext', ['-raw', path, '-']);
  return stdout.split('\f').slice(0, -1);
}

/** For each preview page: the header's text and each section's text, in document order. */
function previewParts(page) {
  return page.$$eval(PREVIEW_PAGES, (sheets) =>
    sheets.map((sheet) => ({
      header: sheet.querySelector('.rv-header')?.textContent ?? '',
      sections: [...sheet.querySelectorAll('.rv-section')].map((section) => section.textContent),
    })),
  );
}

async function pdfInfo(path) {
  const { stdout } = await run('pdfinfo', [path]);
  return {
    title: /^Title:\s+(.*)$/m.exec(stdout)?.[1],
    author: /^Author:\s+(.*)$/m.exec(stdout)?.[1],
  };
}

test(
  'every template exports a PDF that reads name first and each section whole, titled and checked',
  { timeout: 4 * TEST_TIMEOUT },
  async (context) => {
    const folder = makeTemporaryFolder('export-order');
    context.after(() => removeTemporaryFolder(folder));
    const app = await launchApp();
    await openSampleResume(app.page);
    await editResumeJson(app.page, (document) => ({
      ...withItemsRepeated(document, 2),
      content: {
        ...withItemsRepeated(document, 2).content,
        profile: { ...document.content.profile, name: '林晓' },
      },
    }));
    await app.page.type('xpath///label[span[normalize-space(.)="目标岗位"]]//input', '数据分析师');
    for (const [label, templateId] of TEMPLATES) {
      await app.page.click(button(label));
      await app.page.waitForSelector(`${PREVIEW_PAGES}.rv-template-${templateId}`);
      const parts = await previewParts(app.page);
      const path = join(folder, `${templateId}.pdf`);
      await exportAndAnswer(app, path);

      const pages = await pdfPageTexts(path);
      assert.equal(pages.length, parts.length, `${templateId}: pages as the preview`);
      parts.forEach(({ header, sections }, index) => {
        const text = squeezed(pages[index]);
        if (index === 0 || header !== '') {
          assert.ok(text.startsWith(squeezed(header)), `${templateId} p${index + 1}: name first`);
        }
        let position = 0;
        for (const section of sections) {
          const at = text.indexOf(squeezed(section), position);
          assert.ok(at >= position, `${templateId} p${index + 1}: "${section.slice(0, 12)}" whole`);
          position = at + squeezed(section).length;
        }
      });
      assert.deepEqual(await pdfInfo(path), { title: '林晓 · 数据分析师', author: '林晓' });
      await waitFor(async () => (await bannerText(app.page)).includes(`${templateId}.pdf`), {
        message: `the banner of ${templateId}.pdf`,
      });
      assert.match(await bannerText(app.page), /已导出：.*\n?.*打开所在文件夹[\s\S]*导出检查通过/);
    }
    await app.page.click(button('打开所在文件夹'));
    await waitFor(() => app.openerLog().map(decodeURI).includes(`file://${folder}`), {
      message: 'the folder handed to the system opener',
    });
  },
);

test(
  'the export check names the words a reader of the file would lose',
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const folder = makeTemporaryFolder('export-broken');
    context.after(() => removeTemporaryFolder(folder));
    const app = await launchApp();
    await openSampleResume(app.page);
    // A word on the page that the printed file draws beyond the sheet's edge.
    await app.page.$eval(PREVIEW_PAGES, (sheet) => {
      const hidden = document.createElement('span');
      hidden.textContent = '隐藏词';
      hidden.style.cssText = 'position: absolute; left: -5000px; top: 0';
      sheet.append(hidden);
    });
    const path = join(folder, 'broken.pdf');
    await exportAndAnswer(app, path);
    await waitFor(async () => (await bannerText(app.page)).includes('broken.pdf'), {
      message: 'the banner',
    });
    const banner = await bannerText(app.page);
    assert.match(banner, /第 1 页：3 个词无法提取/);
    assert.doesNotMatch(banner, /导出检查通过/);
  },
);
