import assert from 'node:assert/strict';
import { test } from 'node:test';

import { TEST_TIMEOUT, findAppWindow, launchApp, waitFor } from './harness/index.mjs';

const MINIMUM = { width: 960, height: 640 };

function innerSize(page) {
  return page.evaluate(() => ({ width: window.innerWidth, height: window.innerHeight }));
}

/** What page zoom would change: the pixel ratio, the pinch scale and the layout width. */
function zoomState(page) {
  return page.evaluate(() => ({
    devicePixelRatio: window.devicePixelRatio,
    scale: window.visualViewport.scale,
    innerWidth: window.innerWidth,
  }));
}

test('the window opens with an inner size of 1280×860', { timeout: TEST_TIMEOUT }, async () => {
  const app = await launchApp();
  const appWindow = await findAppWindow(app);
  assert.deepEqual(await appWindow.size(), { width: 1280, height: 860 });
  assert.deepEqual(await innerSize(app.page), { width: 1280, height: 860 });
});

test(
  'the window manager cannot make the window smaller than 960×640',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const appWindow = await findAppWindow(app);
    const initial = await appWindow.size();

    await appWindow.requestSize(600, 400);
    const resized = await waitFor(
      async () => {
        const size = await appWindow.size();
        return size.width !== initial.width || size.height !== initial.height ? size : null;
      },
      { timeout: 10_000, message: 'the window manager to answer the resize request' },
    );
    assert.ok(
      resized.width >= MINIMUM.width && resized.height >= MINIMUM.height,
      `the window became ${resized.width}×${resized.height}`,
    );

    // The page follows the window; once it has, it must not be below the minimum either.
    const inner = await waitFor(
      async () => {
        const size = await innerSize(app.page);
        return size.width === resized.width && size.height === resized.height ? size : null;
      },
      {
        timeout: 10_000,
        message: `the page to take the window's size ${resized.width}×${resized.height}`,
      },
    );
    assert.ok(inner.width >= MINIMUM.width && inner.height >= MINIMUM.height);
  },
);

test('Ctrl+= and Ctrl+- reach the page but do not zoom it', { timeout: TEST_TIMEOUT }, async () => {
  const app = await launchApp();
  const { page } = app;
  const appWindow = await findAppWindow(app);
  await page.evaluate(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', (event) =>
      window.keysSeen.push(`${event.ctrlKey ? 'ctrl+' : ''}${event.key}`),
    );
  });
  const before = await zoomState(page);

  // Each zoom key is followed by a plain key: once the page has seen that one, a zoom the
  // first key caused has had its turn to arrive, and a frame later it would show.
  const presses = [
    { xdotool: 'ctrl+equal', seen: 'ctrl+=' },
    { xdotool: 'ctrl+minus', seen: 'ctrl+-' },
    { xdotool: 'ctrl+KP_Add', seen: 'ctrl++' },
    { xdotool: 'ctrl+KP_Subtract', seen: 'ctrl+-' },
  ];
  for (const press of presses) {
    await page.evaluate(() => {
      window.keysSeen = [];
    });
    await appWindow.pressKeys(press.xdotool, 'k');
    await waitFor(() => page.evaluate(() => window.keysSeen.includes('k')), {
      timeout: 5_000,
      message: `the page to receive ${press.xdotool} and k`,
    });
    await page.evaluate(
      () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
    );
    assert.deepEqual(await zoomState(page), before, `after ${press.xdotool}`);
    const seen = await page.evaluate(() => window.keysSeen);
    assert.ok(
      seen.includes(press.seen),
      `${press.xdotool} did not reach the page: ${seen.join(', ')}`,
    );
  }
});
