import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { TEST_TIMEOUT, launchApp } from './harness/index.mjs';

const SCHEME_BUTTON = 'nav button[aria-label="切换日夜间"]';
const HELP_BUTTON = 'nav button[aria-label="帮助"]';

/** The scheme the interface shows and the one it stored for the next start. */
function colourScheme(page) {
  return page.evaluate(() => ({
    shown: document.documentElement.getAttribute('data-theme'),
    stored: localStorage.getItem('kestrova-theme'),
  }));
}

test(
  'the colour scheme starts light, switches at once and is kept across a restart',
  { timeout: TEST_TIMEOUT },
  async () => {
    const first = await launchApp();
    assert.deepEqual(await colourScheme(first.page), { shown: 'light', stored: null });
    await first.saveScreenshot('frame-light');

    await first.page.click(SCHEME_BUTTON);
    assert.deepEqual(await colourScheme(first.page), { shown: 'dark', stored: 'dark' });

    // A clean quit is what writes local storage to disk, into the profile in the data folder.
    await first.close({ keepFolders: true });
    const profile = join(first.folders.dataHome, 'com.kestrova.desktop', 'webengine');
    assert.ok(existsSync(profile), `no web profile at ${profile}`);
    const second = await launchApp({ folders: first.folders });
    assert.deepEqual(await colourScheme(second.page), { shown: 'dark', stored: 'dark' });
    await second.saveScreenshot('frame-dark');

    await second.page.click(SCHEME_BUTTON);
    assert.deepEqual(await colourScheme(second.page), { shown: 'light', stored: 'light' });
  },
);

test(
  'the help button opens the help dialog and 关闭 closes it',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;

    await page.click(HELP_BUTTON);
    const dialog = await page.waitForSelector('[role="dialog"]');
    const title = await dialog.evaluate(
      (element) => document.getElementById(element.getAttribute('aria-labelledby'))?.textContent,
    );
    assert.equal(title, 'Kestrova 帮助');
    await app.saveScreenshot('help-dialog');

    await dialog.$('button[aria-label="关闭"]').then((button) => button.click());
    await page.waitForSelector('[role="dialog"]', { hidden: true, timeout: 5_000 });
  },
);
