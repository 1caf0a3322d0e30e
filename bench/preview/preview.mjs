#!/usr/bin/env node
// From a patch to the repaginated preview on screen, in the real program, for resumes of
// about 1, 3 and 10 pages.
//
//   node bench/preview/preview.mjs [--runs N] [--pages 1,3,10] [--kestrova PATH]
//
// The sample archive is opened on the resume page and the resume grown through the JSON
// editor to as many entries as fit on the given number of pages. The patch is a click on the
// first section's toggle in "简历编辑" (hiding it, then showing it again: each click is a run),
// timed inside the page from the click to the first change under #resume-print-root, to the
// first animation frame after its last change, and to the frame after that one (by then the
// new pages have been drawn), once the pages show the section hidden or shown as asked.

import os from 'node:os';

import { formatSummary, printTimesTable, readTimingOptions, summary } from './figures.mjs';
import { openSampleResume, resizeResume, withProgram } from './resumePage.mjs';

const TARGET_PAGES = 3;
const TARGET_MS = 16;
const WARMUP_CLICKS = 2;
// No change under the preview for this long after the new pages are up: it has settled.
const QUIET_MS = 200;
const CLICK_TIMEOUT_MS = 10_000;

/**
 * Runs in the page: clicks the toggle of the section titled `title` and resolves with the
 * times from the click to the first change under the preview, to the first animation frame
 * after its last change, and to the frame after that one, and the number of pages then shown.
 * The engine begins a frame only once the one before it has been rasterised and drawn, so the
 * second frame marks the new pages being on screen.
 */
function clickToggleAndTime({ title, quietMs, timeoutMs }) {
  const root = document.getElementById('resume-print-root');
  const toggle = [...document.querySelectorAll('.theme-panel button[aria-pressed]')].find(
    (candidate) => candidate.textContent === title,
  );
  const willShow = toggle.getAttribute('aria-pressed') !== 'true';
  const pagesShowSection = () =>
    [...root.querySelectorAll(':scope > .rv-page .rv-section-title')].some(
      (heading) => heading.textContent === title,
    );
  let firstChange = null;
  let lastChange = null;
  let frame = null;
  let nextFrame = null;
  let changes = 0;
  const observer = new MutationObserver(() => {
    const now = performance.now();
    firstChange ??= now;
    lastChange = now;
    frame = null;
    nextFrame = null;
    const change = ++changes;
    requestAnimationFrame(() => {
      if (change !== changes) return;
      frame = performance.now();
      requestAnimationFrame(() => {
        if (change === changes) nextFrame = performance.now();
      });
    });
  });
  observer.observe(root, { subtree: true, childList: true, attributes: true, characterData: true });
  const clickedAt = performance.now();
  toggle.click();
  return new Promise((resolve, reject) => {
    const check = () => {
      const now = performance.now();
      const settled =
        nextFrame !== null && now - lastChange >= quietMs && pagesShowSection() === willShow;
      if (settled || now - clickedAt > timeoutMs) {
        observer.disconnect();
        if (!settled) reject(new Error(`the preview did not settle after toggling "${title}"`));
        else
          resolve({
            firstChangeMs: firstChange - clickedAt,
            frameMs: frame - clickedAt,
            drawnMs: nextFrame - clickedAt,
            pages: root.querySelectorAll(':scope > .rv-page').length,
            shown: willShow,
          });
        return;
      }
      setTimeout(check, 10);
    };
    check();
  });
}

async function measureSize(page, sample, pages, runs) {
  const { pages: reached, entries, sectionTitles } = await resizeResume(page, sample, pages);
  const title = sectionTitles[0];
  const clicks = WARMUP_CLICKS + runs + ((WARMUP_CLICKS + runs) % 2); // end with it shown
  const samples = [];
  for (let click = 0; click < clicks; click += 1) {
    const sample = await page.evaluate(clickToggleAndTime, {
      title,
      quietMs: QUIET_MS,
      timeoutMs: CLICK_TIMEOUT_MS,
    });
    const recorded = click >= WARMUP_CLICKS && samples.length < runs;
    if (recorded) samples.push(sample);
  }
  const result = {
    pages: reached,
    entries,
    pagesWhileHidden: summary(samples.filter((s) => !s.shown).map((s) => s.pages)).median,
    firstChange: summary(samples.map((s) => s.firstChangeMs)),
    frame: summary(samples.map((s) => s.frameMs)),
    drawn: summary(samples.map((s) => s.drawnMs)),
  };
  console.log(
    `${reached} page(s) (${result.pagesWhileHidden} with "${title}" hidden), ${entries} entries: ` +
      `change ${formatSummary(result.firstChange)}, frame ${formatSummary(result.frame)}, ` +
      `drawn ${formatSummary(result.drawn)} ms`,
  );
  return result;
}

function printTable(results, runs, loadAtStart) {
  printTimesTable({
    loadAtStart,
    note: `${runs} clicks per size (hide, show, …); median (min–max) in ms from the click`,
    headings: ['pages', 'entries', 'first change', 'next frame', 'frame after (drawn)'],
    widths: [8, 9, 22, 22],
    rows: results.map((r) => ({
      cells: [r.pages, r.entries],
      times: [r.firstChange, r.frame, r.drawn],
    })),
  });
  const atTarget = results.find((r) => r.pages === TARGET_PAGES);
  const reading = atTarget
    ? `; ${TARGET_PAGES} pages here: next frame ${atTarget.frame.median.toFixed(1)} ms, ` +
      `drawn ${atTarget.drawn.median.toFixed(1)} ms (medians)`
    : '';
  console.log(`target: ${TARGET_PAGES} pages within one ${TARGET_MS} ms frame${reading}`);
}

async function main() {
  const { runs, sizes: pages, binary } = readTimingOptions('pages', '1,3,10');
  const loadAtStart = os.loadavg()[0];
  const results = await withProgram(binary, async ({ page }) => {
    const sample = await openSampleResume(page);
    const measured = [];
    for (const size of pages) measured.push(await measureSize(page, sample, size, runs));
    return measured;
  });
  printTable(results, runs, loadAtStart);
}

main().catch((error) => {
  console.error(error.stack ?? error.message);
  process.exit(1);
});
