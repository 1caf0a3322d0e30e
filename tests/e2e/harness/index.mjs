/**
 * The end-to-end harness. Importing it arranges, for the test file that imports it:
 * - one private X display with a window manager, started at the first launch and ended after
 *   the file's last test (and in any case when the process ends);
 * - after each test, whatever program the test left running is closed; when the test failed,
 *   a screenshot of each running program's page goes to artifacts/<test name>.png and the
 *   program's stderr is attached to the test's report.
 */
import { after, afterEach } from 'node:test';

import { launchApp as startApp } from './app.mjs';
import { screenshotPage } from './artifacts.mjs';
import { startDisplay } from './display.mjs';
import { hasEnded } from './processes.mjs';

export { APP_URL_PREFIX, NAV_SELECTOR } from './app.mjs';
export { answerFileDialog, answerQuestion } from './fileDialog.mjs';
export { findAppWindow } from './window.mjs';
export { assertEventually, waitFor } from './wait.mjs';

/** Generous bound for one test: a test starts the program once or twice. */
export const TEST_TIMEOUT = 60_000;

const SCREENSHOT_TIMEOUT = 10_000;

let display;
const appsOfThisTest = [];

function isRunning(app) {
  return !hasEnded(app.child) && app.browser.connected;
}

/**
 * Starts the program (see app.mjs for the options other than `display`) and returns it with
 * `display` (its DISPLAY value) and `saveScreenshot(name)`, which writes artifacts/<name>.png.
 */
export async function launchApp(options = {}) {
  // A display that failed to start is not kept: the next test tries again.
  display ??= startDisplay().catch((error) => {
    display = undefined;
    throw error;
  });
  const { name } = await display;
  const app = await startApp({ ...options, display: name });
  app.display = name;
  app.saveScreenshot = (screenshotName) => screenshotPage(app.page, screenshotName);
  appsOfThisTest.push(app);
  return app;
}

/**
 * Writes artifacts/<name>-light.png and <name>-dark.png: the page as it is, then in the other
 * colour scheme (switched in the navigation bar and back again).
 */
export async function saveInBothSchemes(app, name) {
  const { page } = app;
  await app.saveScreenshot(`${name}-light`);
  await page.click('nav button[aria-label="切换日夜间"]');
  await page.waitForSelector('html[data-theme="dark"]');
  await app.saveScreenshot(`${name}-dark`);
  await page.click('nav button[aria-label="切换日夜间"]');
  await page.waitForSelector('html:not([data-theme="dark"])');
}

function withTimeout(promise, timeout, what) {
  let timer;
  const expired = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took over ${timeout} ms`)), timeout);
  });
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}

async function recordFailure(context, apps) {
  for (const [index, app] of apps.entries()) {
    const suffix = apps.length > 1 ? `-${index + 1}` : '';
    if (isRunning(app)) {
      try {
        const path = await withTimeout(
          screenshotPage(app.page, `${context.name}${suffix}`),
          SCREENSHOT_TIMEOUT,
          'the failure screenshot',
        );
        context.diagnostic(`screenshot: ${path}`);
      } catch (error) {
        context.diagnostic(`no screenshot: ${error.message}`);
      }
    }
    context.diagnostic(`kestrova${suffix} stderr:\n${app.stderr() || '(empty)'}`);
  }
}

afterEach(async (context) => {
  const apps = appsOfThisTest.splice(0);
  if (!context.passed) await recordFailure(context, apps);
  const failures = [];
  for (const app of apps) {
    await app.close().catch((error) => failures.push(error));
  }
  if (failures.length > 0 && context.passed) throw failures[0];
});

after(async () => {
  if (display === undefined) return;
  const started = await display.catch(() => undefined);
  await started?.stop();
});
