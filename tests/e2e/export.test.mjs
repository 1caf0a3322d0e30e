import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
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
import { TEST_TIMEOUT, answerFileDialog, launchApp, waitFor } from './harness/index.mjs';
import {
  PREVIEW_PAGES,
  button,
  editResumeJson,
  feedRows,
  openSampleResume,
  withItemsRepeated,
} from './harness/resumePage.mjs';

const run = promisify(execFile);

/**
 * Clicks the button named `name` a moment after puppeteer has let go of the program (see
 * whileDetached), answers the save dialog with `path` (null: cancel) and waits for the file.
 */
async function exportAndAnswer(app, path, name = '导出 PDF') {
  await app.page.evaluate(
    (buttonName) =>
      setTimeout(() => {
        const target = [...document.querySelectorAll('button')].find(
          (candidate) =>
            candidate.textContent === buttonName ||
            candidate.getAttribute('aria-label') === buttonName,
        );
        target.click();
      }, 300),
    name,
  );
  await app.whileDetached(async () => {
    await answerFileDialog(app, '导出 PDF', path);
    if (path !== null) await waitFor(() => existsSync(path), { message: `${path} to be written` });
    // The print window closes a second after printing; give the engine time to finish.
    await new Promise((resolve) => setTimeout(resolve, 1500));
  });
}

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
  "the agent's export_pdf has the page print through the same dialog and reads the result",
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
    assert.ok((await feedRows(app.page)).includes('· 导出 PDF。'));
    const lastMessage = JSON.parse(model.requests().at(-1).body).messages.at(-1);
    assert.deepEqual([lastMessage.role, lastMessage.content], ['tool', 'exported: print-window']);
  },
);
