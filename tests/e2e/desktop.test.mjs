// The program as one citizen of the desktop: one program per data folder, files handed to it
// by later starts (a second click on the menu entry, a double click in the file manager), and
// the desktop's list of recent files.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { makeTemporaryFolder, removeTemporaryFolder } from './harness/cleanup.mjs';
import {
  NAV_SELECTOR,
  TEST_TIMEOUT,
  assertEventually,
  findAppWindow,
  launchApp,
  waitFor,
} from './harness/index.mjs';
import { confirmImportAsNew } from './harness/importReview.mjs';
import { waitForExit } from './harness/processes.mjs';
import { button } from './harness/resumePage.mjs';

const IMPORTED_AS_NEW = '已根据导入简历新建档案（请命名后保存）。';

const outsideArchive = {
  schemaVersion: '1.0',
  meta: {
    createdAt: '2026-07-21T00:00:00.000Z',
    updatedAt: '2026-07-21T00:00:00.000Z',
    locale: 'zh-CN',
  },
  profile: { name: '外部档案' },
  sections: [],
  customSectionTypes: [],
};

function dataFolder(app) {
  return join(app.folders.dataHome, 'com.kestrova.desktop');
}

function archivesFolder(app) {
  return join(dataFolder(app), 'archives');
}

function bannerText(page) {
  return page.$eval('main [role="status"]', (banner) => banner.textContent).catch(() => null);
}

function heading(page) {
  return page.$eval('main h1', (element) => element.textContent).catch(() => null);
}

function pendingName(page) {
  return page.$eval('input[placeholder="档案名称"]', (field) => field.value).catch(() => null);
}

/** A .resumex file outside the archives folder, in a temporary folder removed after the test. */
function writeOutsideArchive(context) {
  const folder = makeTemporaryFolder('outside');
  context.after(() => removeTemporaryFolder(folder));
  const file = join(folder, '外部档案.resumex');
  writeFileSync(file, JSON.stringify(outsideArchive, null, 2));
  return file;
}

async function startAgainAndExpectHandOver(context, app, args) {
  const again = await app.startAgain(args);
  context.diagnostic(`the later start ended after ${again.milliseconds} ms`);
  assert.deepEqual(
    { code: again.code, signal: again.signal },
    { code: 0, signal: null },
    `the later start should hand over and end with 0; its stderr:\n${again.stderr}`,
  );
}

test(
  'a second start raises the running window, hands its files over and ends with 0',
  { timeout: 2 * TEST_TIMEOUT },
  async (context) => {
    const outsideFile = writeOutsideArchive(context);
    const app = await launchApp();
    const { page } = app;
    const sample = join(archivesFolder(app), '示例档案.resumex');
    await waitFor(() => existsSync(sample), { message: 'the sample archive in place' });

    // The menu entry clicked again: the window comes back to the front.
    const window = await findAppWindow(app);
    await window.minimize();
    assert.equal(await window.isActive(), false);
    await startAgainAndExpectHandOver(context, app, []);
    await waitFor(() => window.isActive(), { message: 'the first window active again' });
    assert.equal(app.child.exitCode, null, 'the first program keeps running');

    // A file from outside the archives folder is imported, from whichever page is shown, and
    // nothing is written into the archives folder.
    await page.click(`${NAV_SELECTOR} a[href="#/generate"]`);
    await startAgainAndExpectHandOver(context, app, [outsideFile]);
    await confirmImportAsNew(page, { timeout: 15_000 });
    await assertEventually(() => bannerText(page), IMPORTED_AS_NEW, { timeout: 15_000 });
    assert.equal(await pendingName(page), '外部档案');
    assert.deepEqual(readdirSync(archivesFolder(app)), ['示例档案.resumex']);

    // An archive of the library opens directly, and the desktop's recent files learn it.
    await startAgainAndExpectHandOver(context, app, [sample]);
    await assertEventually(() => heading(page), '档案 · 示例档案', { timeout: 15_000 });
    assert.equal(await bannerText(page), '已打开：示例档案');
    const recent = readFileSync(join(app.folders.dataHome, 'recently-used.xbel'), 'utf8');
    assert.match(recent, /href="file:\/\/[^"]*%E7%A4%BA%E4%BE%8B%E6%A1%A3%E6%A1%88\.resumex"/);
    assert.match(recent, /<mime:mime-type type="application\/x-kestrova-archive"\/>/);
    // Attributes in any order.
    assert.match(recent, /<bookmark:application(?=[^>]*name="Kestrova")(?=[^>]*count="1")[^>]*\/>/);

    // With an archive open, an outside file asks what to do with it, as "导入" does.
    await startAgainAndExpectHandOver(context, app, [outsideFile]);
    const dialog = await page.waitForSelector('[role="dialog"]', { timeout: 15_000 });
    await (await dialog.waitForSelector(button('取消导入'))).click();
    await assertEventually(() => bannerText(page), '已取消导入。');
    assert.equal(await heading(page), '档案 · 示例档案');
    await app.saveScreenshot('desktop-handed-over');
  },
);

test(
  'a lock left by a killed program does not block the next start, which opens its file',
  { timeout: 2 * TEST_TIMEOUT },
  async (context) => {
    const outsideFile = writeOutsideArchive(context);
    const killed = await launchApp();
    killed.child.kill('SIGKILL');
    assert.ok(await waitForExit(killed.child, 10_000), 'the killed program has ended');
    assert.ok(existsSync(join(dataFolder(killed), 'kestrova.lock')), 'the lock file stays behind');
    // It ended by a signal, so closing it reports an unclean end; that is what was asked for.
    await killed.close({ keepFolders: true }).catch(() => undefined);

    const app = await launchApp({ folders: killed.folders, args: [outsideFile] });
    await confirmImportAsNew(app.page, { timeout: 15_000 });
    await assertEventually(() => bannerText(app.page), IMPORTED_AS_NEW, { timeout: 15_000 });
    assert.equal(await pendingName(app.page), '外部档案');
  },
);
