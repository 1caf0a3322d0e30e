import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { test } from 'node:test';
import { promisify } from 'node:util';

import { setModelAddress, startFakeModel, textAnswer } from './harness/fakeModel.mjs';
import { TEST_TIMEOUT, assertEventually, launchApp, waitFor } from './harness/index.mjs';
import { PREVIEW_PAGES, button, clickNavLink, openSampleResume } from './harness/resumePage.mjs';

const run = promisify(execFile);
const SCHEME_BUTTON = 'nav button[aria-label="切换日夜间"]';
const HELP_BUTTON = 'nav button[aria-label="帮助"]';
const INPUT = 'input[placeholder="输入需求…"]';

/**
 * How much of a picture's ink is anti-aliased: among the pixels darker than the background,
 * the share that lies between ink and background. Glyphs drawn from embedded bitmap strikes
 * are two-tone (near 0); glyphs drawn from outlines have soft edges.
 */
async function softEdgeShare(page, selector) {
  const element = await page.waitForSelector(selector);
  const png = await element.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data: pixels } = context.getImageData(0, 0, image.width, image.height);
    const levels = [];
    for (let at = 0; at < pixels.length; at += 4) {
      levels.push(0.299 * pixels[at] + 0.587 * pixels[at + 1] + 0.114 * pixels[at + 2]);
    }
    const light = Math.max(...levels);
    const dark = Math.min(...levels);
    const range = light - dark;
    const inked = levels.filter((level) => level < light - 0.1 * range);
    const soft = inked.filter((level) => level > dark + 0.1 * range);
    return soft.length / inked.length;
  }, png);
}

test(
  'interface text is drawn from outlines at small sizes, like the outline-only copy of its face',
  {
    timeout: TEST_TIMEOUT,
  },
  async () => {
    const app = await launchApp();
    const { page } = app;
    const line = '档案与简历 Kestrova 0123 个人经历';
    // The same 13 px line twice: in the interface's face as the page finds it, and in the
    // outline-only copy the program carries, under a name nothing else uses.
    await page.evaluate(async (text) => {
      const reference = new FontFace('Outline Reference', "url('/fonts/uming.ttf')");
      document.fonts.add(await reference.load());
      for (const [id, family] of [
        ['shown-line', "'AR PL UMing CN'"],
        ['outline-line', "'Outline Reference'"],
      ]) {
        const sample = document.createElement('div');
        sample.id = id;
        sample.textContent = text;
        sample.style.cssText = `font: 13px ${family}; display: inline-block; padding: 4px;
          background: #fff; color: #000; position: fixed; left: 20px; z-index: 5000;
          top: ${id === 'shown-line' ? 200 : 240}px;`;
        document.body.append(sample);
      }
      await document.fonts.ready;
    }, line);

    const shown = await softEdgeShare(page, '#shown-line');
    const outline = await softEdgeShare(page, '#outline-line');
    assert.ok(outline > 0.3, `the outline reference has soft edges (${outline})`);
    assert.ok(
      shown > outline * 0.6,
      `the interface face has soft edges like the outline copy: ${shown} against ${outline}`,
    );
  },
);

test(
  'Qt’s own dialogs speak Chinese: the colour picker is titled 选择颜色',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    await openSampleResume(app.page);
    await app.page.click('input[type="color"][aria-label="强调"]');
    const xdotool = (...args) =>
      run('xdotool', args, { env: { ...process.env, DISPLAY: app.display } }).then(
        ({ stdout }) => stdout.trim(),
        () => '',
      );
    const dialog = await waitFor(() => xdotool('search', '--onlyvisible', '--name', '^选择颜色$'), {
      message: 'the colour dialog titled 选择颜色',
    });
    await xdotool('windowactivate', '--sync', dialog.split('\n')[0]);
    await xdotool('key', 'Escape');
  },
);

test(
  'a dialog takes the focus when it opens, keeps Tab inside and gives the focus back',
  { timeout: TEST_TIMEOUT },
  async () => {
    const { page } = await launchApp();
    const focused = () =>
      page.evaluate(() => {
        const element = document.activeElement;
        return {
          label: element?.getAttribute('aria-label') ?? element?.textContent ?? '',
          inDialog: element?.closest('[role="dialog"]') !== null,
        };
      });
    await page.focus(HELP_BUTTON);
    await page.keyboard.press('Enter');
    await page.waitForSelector('[role="dialog"]');
    await assertEventually(async () => (await focused()).inDialog, true);
    const first = await page.evaluate(() => document.activeElement.closest('label')?.textContent);
    assert.match(first, /^API Base URL/);

    // Many Tabs later focus is still inside the dialog, and Shift+Tab too.
    for (let step = 0; step < 40; step += 1) await page.keyboard.press('Tab');
    assert.equal((await focused()).inDialog, true);
    await page.keyboard.down('Shift');
    for (let step = 0; step < 5; step += 1) await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal((await focused()).inDialog, true);

    await page.keyboard.press('Escape');
    await page.waitForSelector('[role="dialog"]', { hidden: true });
    assert.deepEqual(await focused(), { label: '帮助', inDialog: false });
  },
);

test(
  'the empty archive page offers its first steps as buttons; the sample opens in one click',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await page.waitForSelector('::-p-text(请打开一个档案文件。)');
    const steps = await page.$$eval('.archive-empty button', (buttons) =>
      buttons.map((element) => element.textContent),
    );
    assert.deepEqual(steps, ['打开示例档案', '新建档案', '导入简历']);
    await app.saveScreenshot('archive-first-run');

    await page.click(button('打开示例档案'));
    await page.waitForSelector('::-p-text(已打开：示例档案)');
    assert.equal(await page.$('.archive-empty'), null);
  },
);

test(
  'Alt+↓ on a focused section handle moves the section down by one, as one edit',
  { timeout: TEST_TIMEOUT },
  async () => {
    const { page } = await launchApp();
    await (await page.waitForSelector(button('打开示例档案'))).click();
    await page.waitForSelector('.section-card');
    const titles = () =>
      page.$$eval('.section-card input.section-title', (inputs) =>
        inputs.map((input) => input.value),
      );
    const before = await titles();
    await page.focus('.section-card .section-head .drag-handle');
    await page.keyboard.down('Alt');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.up('Alt');
    await assertEventually(titles, [before[1], before[0], ...before.slice(2)]);
    // The handle keeps the focus on its section, so the key can be pressed again.
    const focusedSection = await page.evaluate(
      () =>
        document.activeElement.closest('.section-card')?.querySelector('input.section-title').value,
    );
    assert.equal(focusedSection, before[0]);
    // Each item names itself after "条目 n".
    const itemTitle = await page.$eval('.item-title', (title) => title.textContent);
    assert.notEqual(itemTitle, '');
  },
);

test(
  'the font selector marks the faces this machine lacks, which draw with the shipped stand-in',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);
    const select = await page.waitForSelector('select[aria-label="字体"]');
    await assertEventually(
      () => select.evaluate((element) => [...element.options].map((option) => option.textContent)),
      ['文鼎 UMing', '水木黑体（未安装）', '霞鹜晰黑（未安装）', '粗柳仿新24X（未安装）'],
    );
    await select.select('"Mizuki Gothic", "水木黑体", sans-serif');
    await page.waitForSelector('::-p-text(以文泉驿微米黑显示与导出)');
    const session = await page.createCDPSession();
    await session.send('DOM.enable');
    await session.send('CSS.enable');
    const { root } = await session.send('DOM.getDocument');
    const { nodeId } = await session.send('DOM.querySelector', {
      nodeId: root.nodeId,
      selector: `${PREVIEW_PAGES} .rv-name`,
    });
    await assertEventually(async () => {
      const { fonts } = await session.send('CSS.getPlatformFontsForNode', { nodeId });
      return fonts.map((font) => font.familyName);
    }, ['WenQuanYi Micro Hei']);

    await app.saveScreenshot('resume-page-light');
    await page.click(SCHEME_BUTTON);
    await assertEventually(
      () => page.evaluate(() => document.documentElement.dataset.theme),
      'dark',
    );
    await app.saveScreenshot('resume-page-dark');
  },
);

test(
  'while the model is slow the newest row counts the seconds, the window stays put, and a failure stands out',
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const model = await startFakeModel([
      textAnswer('好的，已按需求调整。', { delayMs: 4500 }),
      { status: 500, body: { error: { message: 'upstream exploded' } } },
    ]);
    context.after(() => model.stop());
    const { page } = await launchApp();
    await setModelAddress(page, model.baseUrl);
    await openSampleResume(page);
    // Every position the window takes from here on.
    await page.evaluate(() => {
      window.scrollTo(0, 0);
      window.windowPositions = [];
      window.addEventListener('scroll', () => window.windowPositions.push(window.scrollY));
    });

    await page.type(INPUT, '突出项目经验');
    await page.keyboard.press('Enter');
    const waited = await page.waitForFunction(
      () =>
        /思考中… ([2-9]|\d\d) 秒/.exec(
          document.querySelector('.agent-feed .busy-indicator')?.textContent ?? '',
        )?.[0],
      { timeout: 10_000 },
    );
    assert.match(await waited.jsonValue(), /^思考中… \d+ 秒$/);
    await page.waitForSelector('::-p-text(好的，已按需求调整。)');
    assert.equal(await page.$('.agent-feed .busy-indicator'), null);
    assert.deepEqual(await page.evaluate(() => window.windowPositions), []);

    await page.type(INPUT, '再改一次');
    await page.keyboard.press('Enter');
    const failure = await page.waitForSelector('.agent-feed .agent-failure');
    const looks = await failure.evaluate((row) => {
      const progress = document.querySelector('.agent-feed .agent-progress:not(.agent-failure)');
      return {
        icon: row.querySelector('svg') !== null,
        role: row.getAttribute('role'),
        differs: getComputedStyle(row).color !== getComputedStyle(progress).color,
      };
    });
    assert.deepEqual(looks, { icon: true, role: 'alert', differs: true });
    // The field had the focus when the request was sent: it has it again, and the window
    // has not moved for either run.
    await assertEventually(
      () =>
        page.evaluate(
          (input) => ({
            focused: document.activeElement === document.querySelector(input),
            positions: window.windowPositions,
          }),
          INPUT,
        ),
      { focused: true, positions: [] },
    );
  },
);
