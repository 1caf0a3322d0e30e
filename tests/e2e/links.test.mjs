import assert from 'node:assert/strict';
import { test } from 'node:test';

import { APP_URL_PREFIX, TEST_TIMEOUT, launchApp, waitFor } from './harness/index.mjs';

const HANDED_OVER = [
  'https://example.com/x',
  'http://example.com/plain',
  'mailto:someone@example.com',
  'tel:+4930123456',
];
const KEPT_BACK = ['ftp://example.com/', 'file:///etc/passwd'];
const GOOD_LINK = 'https://example.com/after';

/** Adds a link to a tray fixed over the page, where the mouse can reach it; returns its selector. */
async function addLink(page, { href, target = null }) {
  const id = await page.evaluate(
    (linkHref, linkTarget) => {
      let tray = document.getElementById('test-links');
      if (tray === null) {
        tray = document.createElement('div');
        tray.id = 'test-links';
        tray.style.cssText =
          'position: fixed; left: 20px; bottom: 20px; z-index: 2147483647; display: flex; gap: 16px; padding: 8px; background: white;';
        document.body.append(tray);
      }
      const link = document.createElement('a');
      link.id = `test-link-${tray.children.length}`;
      link.href = linkHref;
      link.textContent = linkHref;
      if (linkTarget !== null) link.target = linkTarget;
      tray.append(link);
      return link.id;
    },
    href,
    target,
  );
  return `#${id}`;
}

/** Marks the current document, so that a later check sees whether the interface was replaced. */
function markDocument(page) {
  return page.evaluate(() => {
    window.documentBeforeClicks = true;
  });
}

async function assertInterfaceStayed(app) {
  assert.ok(app.page.url().startsWith(APP_URL_PREFIX), `the interface went to ${app.page.url()}`);
  assert.equal(
    await app.page.evaluate(() => window.documentBeforeClicks),
    true,
    'the interface was reloaded',
  );
  const pages = await app.browser.pages();
  assert.deepEqual(
    pages.map((page) => page.url()),
    [app.page.url()],
    'a second page was opened',
  );
}

function waitForOpenerLog(app, length) {
  return waitFor(() => app.openerLog().length >= length && app.openerLog(), {
    timeout: 10_000,
    message: `${length} address(es) in the opener's log`,
  });
}

test(
  'new-window links to http, https, mailto and tel go to the system opener',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    await markDocument(app.page);

    for (const [index, href] of HANDED_OVER.entries()) {
      await app.page.click(await addLink(app.page, { href, target: '_blank' }));
      await waitForOpenerLog(app, index + 1);
    }

    assert.deepEqual(app.openerLog(), HANDED_OVER);
    await assertInterfaceStayed(app);
  },
);

test(
  'new-window links to other schemes are not handed over',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    await markDocument(app.page);

    // The good link goes last: once it is in the log, the clicks before it have had their turn.
    for (const href of [...KEPT_BACK, GOOD_LINK]) {
      await app.page.click(await addLink(app.page, { href, target: '_blank' }));
    }
    await waitForOpenerLog(app, 1);

    assert.deepEqual(app.openerLog(), [GOOD_LINK]);
    await assertInterfaceStayed(app);
  },
);

test(
  'Ctrl+click and Shift+click on a plain https link hand it over',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    await markDocument(app.page);
    const cases = [
      { key: 'Control', href: 'https://example.com/ctrl' },
      { key: 'Shift', href: 'https://example.com/shift' },
    ];

    for (const [index, { key, href }] of cases.entries()) {
      const link = await addLink(app.page, { href });
      await app.page.keyboard.down(key);
      await app.page.click(link);
      await app.page.keyboard.up(key);
      await waitForOpenerLog(app, index + 1);
    }

    assert.deepEqual(
      app.openerLog(),
      cases.map(({ href }) => href),
    );
    await assertInterfaceStayed(app);
  },
);

test(
  'a click on an ordinary button does its own work and hands nothing over',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await markDocument(page);

    await page.click('nav button[aria-label="帮助"]');
    const dialog = await page.waitForSelector('[role="dialog"]');
    await dialog.$('button[aria-label="关闭"]').then((button) => button.click());
    await page.waitForSelector('[role="dialog"]', { hidden: true, timeout: 5_000 });
    await page.click(await addLink(page, { href: GOOD_LINK, target: '_blank' }));
    await waitForOpenerLog(app, 1);

    assert.deepEqual(app.openerLog(), [GOOD_LINK]);
    await assertInterfaceStayed(app);
  },
);
