import assert from 'node:assert/strict';
import { readFile, rm } from 'node:fs/promises';
import { join } from 'node:path';
import { test } from 'node:test';

import { TEST_TIMEOUT, launchApp, waitFor } from './harness/index.mjs';

function sampleArchivePath(folders) {
  return join(folders.dataHome, 'com.kestrova.desktop', 'archives', '示例档案.resumex');
}

async function readWhenPresent(path) {
  return waitFor(() => readFile(path, 'utf8').catch(() => undefined), {
    message: `${path} to be written`,
  });
}

test(
  'the sample archive is put in place at start, and again after the user deleted it',
  { timeout: TEST_TIMEOUT },
  async () => {
    const first = await launchApp();
    const path = sampleArchivePath(first.folders);
    const text = await readWhenPresent(path);
    assert.ok(text.startsWith('{\r\n  "schemaVersion": "1.0",\r\n'), text.slice(0, 60));
    assert.equal(JSON.parse(text).profile.name, '姓名');

    await first.close({ keepFolders: true });
    await rm(path);
    const second = await launchApp({ folders: first.folders });
    assert.equal(await readWhenPresent(path), text);
    await second.close();
  },
);

// The page's own scripts are written into index.html and allowed by their hashes alone: a
// script that found its way into the document is still refused.
test('the page refuses an inline script that is not its own', { timeout: TEST_TIMEOUT }, async () => {
  const app = await launchApp();
  const ran = await app.page.evaluate(async () => {
    const script = document.createElement('script');
    script.textContent = 'window.injectedScriptRan = true;';
    document.head.append(script);
    await new Promise((resolve) => setTimeout(resolve, 200));
    return window.injectedScriptRan === true;
  });
  assert.equal(ran, false);
  await app.close();
});
