#!/usr/bin/env node
// From a keystroke in an archive's field to that keystroke on screen, in the real program, for
// the sample archive and for archives of 60 and 120 items per section.
//
//   node bench/archive/archive.mjs [--runs N] [--items 60,120] [--kestrova PATH]
//
// The grown archives are the sample's sections with their items repeated, written into the
// program's archives folder (inside the run's temporary profile) and opened through "打开".
// Each keystroke types into the first field of the first "工作经历" item (its company, which
// names the item): "x" at the end, then Backspace, each one a run. It is timed inside the
// page from the key's event to the item's title in the card's head showing the new text (the
// core's answer drawn by React), to the first animation frame after that change, and to the
// frame after that one (by then the card has been drawn).

import { readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import { join } from 'node:path';

import { waitFor } from '../../tests/e2e/harness/wait.mjs';
import { formatSummary, printTimesTable, readTimingOptions, summary } from '../preview/figures.mjs';
import { button, withProgram } from '../preview/resumePage.mjs';

const SAMPLE_NAME = '示例档案';
const EDITED_SECTION = '工作经历';
const WARMUP_KEYS = 2;
// Nothing changes under the edited card for this long after the new text is up: it has settled.
const QUIET_MS = 200;
const KEY_TIMEOUT_MS = 10_000;
const FIELDS = '.archive-page input, .archive-page textarea';

function archivesFolder(app) {
  return join(app.folders.dataHome, 'com.kestrova.desktop', 'archives');
}

/** The sample archive with every section holding `count` items, its own repeated in turn. */
function withItemsPerSection(sample, count) {
  const sections = sample.sections.map((section) =>
    section.items.length === 0
      ? section
      : {
          ...section,
          items: Array.from({ length: count }, (_, n) => section.items[n % section.items.length]),
        },
  );
  return { ...sample, sections };
}

/** Writes the grown archives beside the sample in the library; returns their names. */
function writeGrownArchives(app, counts) {
  const folder = archivesFolder(app);
  const sample = JSON.parse(readFileSync(join(folder, `${SAMPLE_NAME}.resumex`), 'utf8'));
  return counts.map((count) => {
    const name = `bench-${count}`;
    const archive = withItemsPerSection(sample, count);
    writeFileSync(join(folder, `${name}.resumex`), JSON.stringify(archive, null, 2));
    return { name, itemsPerSection: count };
  });
}

/** Opens the library's archive `name` on the archive page, dropping unsaved edits. */
async function openArchive(page, name) {
  // The toolbar is at the top of the page; the field typed into may be far below it.
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.click(button('打开'));
  const dialog = await page.waitForSelector('[role="dialog"]');
  const nameCell = await dialog.waitForSelector(`::-p-text(${name})`);
  const row = await nameCell.evaluateHandle((element) => element.closest('li'));
  await (await row.$(button('打开'))).click();
  // The typed keystrokes left unsaved changes: the question before leaving them is answered.
  await waitFor(
    async () => {
      const discard = await page.$(button('不保存'));
      if (discard !== null) await discard.click();
      return (await page.$('[role="dialog"]')) === null;
    },
    { message: `the library dialog to close on opening ${name}` },
  );
  // Any live region may carry the outcome (the page's banner or the toast), and a large
  // archive takes a while to draw.
  await page.waitForFunction(
    (text) =>
      [...document.querySelectorAll('[role="status"]')].some(
        (region) => region.textContent === text,
      ),
    { timeout: 60_000 },
    `已打开：${name}`,
  );
}

/**
 * Runs in the page: focuses the first field of the first item of the section titled `section`,
 * with the caret at the end, and returns the item's title as its card's head shows it.
 */
function focusEditedField({ section }) {
  const card = [...document.querySelectorAll('.section-card')].find(
    (candidate) => candidate.querySelector('input[aria-label="板块标题"]')?.value === section,
  );
  const block = card.querySelector('.item-block');
  const field = block.querySelector('.item-fields input, .item-fields textarea');
  field.focus();
  field.setSelectionRange(field.value.length, field.value.length);
  window.__editedItemTitle = block.querySelector('.item-title');
  return window.__editedItemTitle.textContent;
}

/**
 * Runs in the page before a key is pressed: resolves (through `window.__keystroke`) with the
 * times from the key's event to the item's title showing `expected`, to the first animation
 * frame after that change, and to the frame after that one, once nothing has changed under the
 * edited item for `quietMs`.
 */
function armKeystrokeTimer({ expected, quietMs, timeoutMs }) {
  const title = window.__editedItemTitle;
  const block = title.closest('.item-block');
  let keyAt = null;
  let shownAt = null;
  let lastChange = null;
  let frame = null;
  let drawn = null;
  const onKey = (event) => {
    keyAt ??= event.timeStamp;
  };
  window.addEventListener('keydown', onKey, { capture: true, once: true });
  const observer = new MutationObserver(() => {
    const now = performance.now();
    lastChange = now;
    if (shownAt !== null || title.textContent !== expected) return;
    shownAt = now;
    requestAnimationFrame(() => {
      frame = performance.now();
      requestAnimationFrame(() => {
        drawn = performance.now();
      });
    });
  });
  observer.observe(block, {
    subtree: true,
    childList: true,
    characterData: true,
  });
  const armedAt = performance.now();
  window.__keystroke = new Promise((resolve, reject) => {
    const check = () => {
      const now = performance.now();
      const settled = drawn !== null && now - lastChange >= quietMs;
      if (settled || now - armedAt > timeoutMs) {
        observer.disconnect();
        if (!settled) reject(new Error(`the item's title did not become "${expected}"`));
        else
          resolve({
            shownMs: shownAt - keyAt,
            frameMs: frame - keyAt,
            drawnMs: drawn - keyAt,
          });
        return;
      }
      setTimeout(check, 10);
    };
    check();
  });
}

async function timeKeystroke(page, key, expected) {
  await page.evaluate(armKeystrokeTimer, {
    expected,
    quietMs: QUIET_MS,
    timeoutMs: KEY_TIMEOUT_MS,
  });
  await page.keyboard.press(key);
  return page.evaluate(() => window.__keystroke);
}

async function measureArchive(page, { name, label }, runs) {
  await openArchive(page, name);
  const fields = await page.$$eval(FIELDS, (all) => all.length);
  const title = await page.evaluate(focusEditedField, {
    section: EDITED_SECTION,
  });
  const keys = WARMUP_KEYS + runs + ((WARMUP_KEYS + runs) % 2); // end on Backspace
  const samples = [];
  for (let key = 0; key < keys; key += 1) {
    const typing = key % 2 === 0;
    const sample = await timeKeystroke(
      page,
      typing ? 'x' : 'Backspace',
      typing ? `${title}x` : title,
    );
    if (key >= WARMUP_KEYS && samples.length < runs) samples.push(sample);
  }
  const result = {
    label,
    fields,
    shown: summary(samples.map((s) => s.shownMs)),
    frame: summary(samples.map((s) => s.frameMs)),
    drawn: summary(samples.map((s) => s.drawnMs)),
  };
  console.log(
    `${label}, ${fields} fields: shown ${formatSummary(result.shown)}, ` +
      `frame ${formatSummary(result.frame)}, drawn ${formatSummary(result.drawn)} ms`,
  );
  return result;
}

function printTable(results, runs, loadAtStart) {
  printTimesTable({
    loadAtStart,
    note: `${runs} keystrokes per archive ("x", Backspace, …); median (min–max) in ms from the key`,
    headings: ['archive', 'fields', 'title shown', 'next frame', 'frame after (drawn)'],
    widths: [22, 8, 22, 22],
    rows: results.map((r) => ({
      cells: [r.label, r.fields],
      times: [r.shown, r.frame, r.drawn],
    })),
  });
  const drawn = results.map((r) => r.drawn.median);
  const spread = Math.max(...drawn) - Math.min(...drawn);
  console.log(`target: flat across sizes; drawn medians spread ${spread.toFixed(1)} ms`);
}

async function main() {
  const { runs, sizes: items, binary } = readTimingOptions('items', '60,120');
  const loadAtStart = os.loadavg()[0];
  const results = await withProgram(binary, async (app) => {
    // The first start seeds the sample archive into the library; the grown ones join it.
    const archives = [
      { name: SAMPLE_NAME, label: 'sample' },
      ...writeGrownArchives(app, items).map(({ name, itemsPerSection }) => ({
        name,
        label: `${itemsPerSection} items per section`,
      })),
    ];
    const measured = [];
    for (const archive of archives) measured.push(await measureArchive(app.page, archive, runs));
    return measured;
  });
  printTable(results, runs, loadAtStart);
}

main().catch((error) => {
  console.error(error.stack ?? error.message);
  process.exit(1);
});
