import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  APP_URL_PREFIX,
  NAV_SELECTOR,
  TEST_TIMEOUT,
  assertEventually,
  launchApp,
} from './harness/index.mjs';

const ARCHIVE_ACTIVE = [
  { text: '档案', active: true, current: 'page' },
  { text: '简历', active: false, current: null },
];
const RESUME_ACTIVE = [
  { text: '档案', active: false, current: null },
  { text: '简历', active: true, current: 'page' },
];

/** The route in the address fragment (none means "/") and how each navigation link is marked. */
function navigationState(page) {
  return page.evaluate(() => ({
    route: location.hash.replace(/^#/, '') || '/',
    links: [...document.querySelectorAll('nav a')].map((link) => ({
      text: link.textContent.trim(),
      active: link.classList.contains('active'),
      current: link.getAttribute('aria-current'),
    })),
  }));
}

async function clickNavLink(page, text) {
  const link = await page.waitForSelector(`xpath///nav//a[normalize-space(.)="${text}"]`);
  await link.click();
}

test(
  '简历 and 档案 switch pages and mark only the current one active',
  { timeout: TEST_TIMEOUT },
  async () => {
    const { page } = await launchApp();
    assert.deepEqual(await navigationState(page), { route: '/', links: ARCHIVE_ACTIVE });

    await clickNavLink(page, '简历');
    await assertEventually(() => navigationState(page), {
      route: '/generate',
      links: RESUME_ACTIVE,
    });

    await clickNavLink(page, '档案');
    await assertEventually(() => navigationState(page), { route: '/', links: ARCHIVE_ACTIVE });
  },
);

test('the resume address opens the resume page directly', { timeout: TEST_TIMEOUT }, async () => {
  const { page } = await launchApp();
  await page.evaluate(() => {
    window.earlierDocument = true;
  });

  // Changing only the fragment keeps the document; the reload starts the interface afresh on
  // that address, as opening it would.
  await page.goto(`${APP_URL_PREFIX}index.html#/generate`);
  await page.reload();
  await page.waitForSelector(NAV_SELECTOR);

  assert.equal(
    await page.evaluate(() => window.earlierDocument),
    undefined,
    'the interface was not started afresh',
  );
  assert.deepEqual(await navigationState(page), { route: '/generate', links: RESUME_ACTIVE });
});
