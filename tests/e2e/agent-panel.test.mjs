import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  BINARY,
  setModelAddress,
  startFakeModel,
  textAnswer,
  toolCallAnswer,
} from './harness/fakeModel.mjs';
import {
  TEST_TIMEOUT,
  assertEventually,
  findAppWindow,
  launchApp,
  saveInBothSchemes,
  waitFor,
} from './harness/index.mjs';
import { button, feedRows, openSampleResume, previewName } from './harness/resumePage.mjs';

const INPUT = 'input[placeholder="输入需求…"]';
const STOP = button('停止');
const MINIMUM = { width: 960, height: 640 };

const rename = (name) => [
  'apply_resume_patch',
  { patch: { op: 'set_profile', profile: { name } } },
];

/** A long answer: enough lines to fill the feed after a few runs. */
const longAnswer = (run) =>
  textAnswer(
    Array.from({ length: 12 }, (_, line) => `第 ${run} 次修改说明 ${line + 1}`).join('\n'),
  );

async function startWithModel(context, answers) {
  const model = await startFakeModel(answers);
  context.after(() => model.stop());
  const app = await launchApp({ binary: BINARY });
  // Found by its title while that is still "Kestrova", before an archive names it.
  const appWindow = await findAppWindow(app);
  await setModelAddress(app.page, model.baseUrl);
  await openSampleResume(app.page);
  return { app, appWindow };
}

async function sendRequest(page, text) {
  await page.type(INPUT, text);
  await page.keyboard.press('Enter');
}

const runEnded = (page) =>
  assertEventually(() => page.$eval('.agent-send', (send) => send.disabled), false, {
    timeout: 15_000,
  });

/**
 * Whether a user sees the control: its centre lies inside the window, and what is drawn there
 * is the control itself (not clipped away by a scroll box or covered).
 */
function isInReach(page, selector) {
  return page.$eval(selector, (element) => {
    const box = element.getBoundingClientRect();
    const x = box.left + box.width / 2;
    const y = box.top + box.height / 2;
    if (box.height === 0 || x < 0 || y < 0 || x > innerWidth || y > innerHeight) return false;
    const shown = document.elementFromPoint(x, y);
    return shown !== null && element.contains(shown);
  });
}

async function assertInReach(page, where) {
  for (const [name, selector] of [
    ['the request field', INPUT],
    ['"停止"', STOP],
    ['"回到上一步"', button('回到上一步')],
  ]) {
    assert.equal(await isInReach(page, selector), true, `${name} is in reach ${where}`);
  }
}

async function resizeWindow(page, appWindow, { width, height }) {
  await appWindow.requestSize(width, height);
  await waitFor(
    () => page.evaluate((w, h) => innerWidth === w && innerHeight === h, width, height),
    { timeout: 10_000, message: `the page to take the size ${width}×${height}` },
  );
}

// After one run the job inputs and the feed pushed the request field and "停止" below the
// window's bottom edge; at the minimum size they were gone.
test(
  'the request field and "停止" stay in reach after three runs, at 1280×860 and at the minimum size, and Escape stops the run',
  { timeout: 2 * TEST_TIMEOUT },
  async (context) => {
    const { app, appWindow } = await startWithModel(context, [
      toolCallAnswer([rename('李雷')]),
      longAnswer(1),
      toolCallAnswer([rename('韩梅梅')]),
      longAnswer(2),
      longAnswer(3),
      textAnswer('很慢的回答', { delayMs: 120_000 }),
    ]);
    const { page } = app;
    for (const request of ['改名', '再改名', '说明一下']) {
      await sendRequest(page, request);
      await runEnded(page);
    }
    await sendRequest(page, '慢慢想');
    await page.waitForSelector(STOP);

    await assertInReach(page, 'at 1280×860');
    await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
    await assertInReach(page, 'at 1280×860 with the page scrolled to its end');
    await page.evaluate(() => window.scrollTo(0, 0));
    await saveInBothSchemes(app, 'agent-panel-1280x860');

    await resizeWindow(page, appWindow, MINIMUM);
    await assertInReach(page, 'at the minimum size');
    const feedScrolls = await page.$eval(
      '.agent-feed',
      (feed) => feed.scrollHeight > feed.clientHeight,
    );
    assert.equal(feedScrolls, true, 'the feed scrolls itself');
    await saveInBothSchemes(app, 'agent-panel-minimum');

    await page.keyboard.press('Escape');
    await runEnded(page);
    assert.equal((await feedRows(page)).at(-1), '已停止本次请求。');
    assert.equal(await page.$(STOP), null, 'no "停止" once the run has ended');
  },
);

test(
  '"撤销本次生成" brings back the resume as it was before the run in one click',
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const { app } = await startWithModel(context, [
      toolCallAnswer([rename('李雷')]),
      toolCallAnswer([rename('李雷（后端）')]),
      textAnswer('已改好。', { delayMs: 1500 }),
    ]);
    const { page } = app;
    const undoRun = button('撤销本次生成');
    await sendRequest(page, '改名');
    await assertEventually(() => previewName(page), '李雷（后端）', { timeout: 15_000 });
    assert.equal(await page.$(undoRun), null, 'not offered while the run is busy');
    await runEnded(page);
    await page.waitForSelector(undoRun);
    await app.saveScreenshot('agent-panel-undo-run');

    await page.click(undoRun);
    await assertEventually(() => previewName(page), '姓名');
    assert.equal((await feedRows(page)).at(-1), '· 已撤销本次生成，简历回到生成前的版本');
    await page.waitForSelector(undoRun, { hidden: true });
    assert.equal(
      await page.$eval(button('回到上一步'), (undo) => undo.disabled),
      true,
      'the run left no versions behind',
    );
  },
);
