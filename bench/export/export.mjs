#!/usr/bin/env node
// Seconds per exported page of "导出 PDF" in the real program, against the web engine's own
// print-to-PDF of the same print document (bench/print_floor.cpp).
//
//   node bench/export/export.mjs [--runs N] [--warmup N] [--floor-runs N] [--pages 1,3,10]
//                                [--kestrova PATH] [--floor PATH] [--keep FOLDER]
//
// --keep writes the print documents and every PDF to FOLDER and leaves them there.
// For each size the resume is grown through the JSON editor (bench/preview/resumePage.mjs).
// The print document is captured by letting the interface write it into a stand-in for the
// print window; its style sheet links are inlined so the floor can load it from a file. Then
// the real export: a click through a page timer, the save dialog "导出 PDF" answered with
// xdotool while puppeteer is detached (an attached debugger holds the print window), and the
// clock stops at the PDF's last write once its size has stayed put. The time the dialog stood
// open is a user's, not the program's, and is taken off.

import { execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs, promisify } from 'node:util';

import { answerFileDialog } from '../../tests/e2e/harness/fileDialog.mjs';
import { waitFor } from '../../tests/e2e/harness/wait.mjs';
import { formatSummary, machineLine, summary, wholeNumberOption } from '../preview/figures.mjs';
import { button, openSampleResume, resizeResume, startProgram } from '../preview/resumePage.mjs';

const run = promisify(execFile);
const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const DIALOG_TITLE = '导出 PDF';
// The interface's own wait between writing the print document and printing it.
const SETTLE_MS = 500;
// Long enough for puppeteer to have detached before the click opens the print window.
const CLICK_DELAY_MS = 300;
// A PDF whose size has not changed for this long is written.
const STABLE_MS = 500;
const POLL_MS = 10;
// The print window closes 1000 ms after printing starts; let it go before the next export.
const BETWEEN_EXPORTS_MS = 1_500;
const EXPORT_TIMEOUT_MS = 120_000;

function readOptions() {
  const { values } = parseArgs({
    options: {
      runs: { type: 'string', default: '3' },
      warmup: { type: 'string', default: '1' },
      'floor-runs': { type: 'string', default: '5' },
      pages: { type: 'string', default: '1,3,10' },
      kestrova: { type: 'string' },
      floor: { type: 'string', default: path.join(repoRoot, 'build/bin/bench_print_floor') },
      keep: { type: 'string' },
    },
  });
  return {
    runs: wholeNumberOption('runs', values.runs, 1),
    warmup: wholeNumberOption('warmup', values.warmup, 0),
    floorRuns: wholeNumberOption('floor-runs', values['floor-runs'], 1),
    pages: values.pages.split(',').map((text) => wholeNumberOption('pages', text, 1)),
    binary: values.kestrova,
    floor: path.resolve(values.floor),
    keep: values.keep === undefined ? undefined : path.resolve(values.keep),
  };
}

async function pdfPages(file) {
  const { stdout } = await run('pdfinfo', [file]);
  return Number(/^Pages:\s+(\d+)$/m.exec(stdout)[1]);
}

function exportButton(page) {
  return page.waitForSelector(button('导出 PDF'));
}

/**
 * The print document exactly as the interface writes it into the print window, taken from a
 * stand-in window that prints nothing, with every style sheet link replaced by its rules.
 */
async function capturePrintDocument(page) {
  return page.evaluate(
    async (exportPdf) => {
      const openWindow = window.open;
      const written = new Promise((resolve, reject) => {
        setTimeout(() => reject(new Error('the export opened no print window')), 10_000);
        window.open = () => {
          let markup = '';
          const printDocument = {
            title: '',
            open() {},
            write: (text) => (markup += text),
            close: () => resolve(markup),
          };
          return { document: printDocument, focus() {}, print() {}, close() {} };
        };
      });
      exportPdf.click();
      try {
        let markup = await written;
        for (const link of document.querySelectorAll('link[rel~="stylesheet"]')) {
          const rules = [...link.sheet.cssRules].map((rule) => rule.cssText).join('\n');
          markup = markup.replace(link.outerHTML, () => `<style>\n${rules}\n</style>`);
        }
        return markup;
      } finally {
        window.open = openWindow;
      }
    },
    await exportButton(page),
  );
}

/** Runs the floor program on the saved print document; one `{ totalMs, file }` per run. */
async function measureFloor(floor, documentFile, outputFolder, runs, env) {
  mkdirSync(outputFolder, { recursive: true });
  const { stdout } = await run(floor, ['--runs', String(runs), documentFile, outputFolder], {
    env,
  });
  return [...stdout.matchAll(/^run \d+: load [\d.]+ ms, load\+print ([\d.]+) ms, (.+)$/gm)].map(
    ([, totalMs, file]) => ({ totalMs: Number(totalMs), file }),
  );
}

async function dialogIsOpen(display) {
  const search = ['search', '--onlyvisible', '--name', `^${DIALOG_TITLE}$`];
  const found = await run('xdotool', search, { env: { ...process.env, DISPLAY: display } }).then(
    ({ stdout }) => stdout.trim() !== '',
    () => false, // nothing found ends with status 1
  );
  return found || null;
}

/** Once `file` exists and its size has not changed for STABLE_MS: the time of its last write. */
async function waitForWrittenFile(file) {
  let last = { size: -1, since: Date.now() };
  return waitFor(
    () => {
      let size = -1;
      try {
        size = statSync(file).size;
      } catch {
        // not there yet
      }
      if (size !== last.size) last = { size, since: Date.now() };
      return size > 0 && Date.now() - last.since >= STABLE_MS ? statSync(file).mtimeMs : null;
    },
    { timeout: EXPORT_TIMEOUT_MS, interval: POLL_MS, message: `${file} to be written` },
  );
}

/** One export through the interface; times in ms from the click. */
async function exportOnce(app, file) {
  await app.page.evaluate(
    (exportPdf, delay) =>
      setTimeout(() => {
        window.kestrovaBenchClickedAt = Date.now();
        exportPdf.click();
      }, delay),
    await exportButton(app.page),
    CLICK_DELAY_MS,
  );
  let dialogSeenAt;
  let answeredAt;
  let writtenAt;
  await app.whileDetached(async () => {
    await waitFor(() => dialogIsOpen(app.display), {
      timeout: EXPORT_TIMEOUT_MS,
      interval: POLL_MS,
      message: `the dialog "${DIALOG_TITLE}"`,
    });
    dialogSeenAt = Date.now();
    await answerFileDialog(app, DIALOG_TITLE, file);
    answeredAt = Date.now();
    writtenAt = await waitForWrittenFile(file);
  });
  // Date.now() in the page and a file's mtime read the same system clock as this process.
  const clickedAt = await app.page.evaluate(() => window.kestrovaBenchClickedAt);
  const totalMs = writtenAt - clickedAt;
  const dialogMs = answeredAt - dialogSeenAt;
  await new Promise((resolve) => setTimeout(resolve, BETWEEN_EXPORTS_MS));
  return {
    totalMs,
    dialogMs,
    programMs: totalMs - dialogMs,
    toDialogMs: dialogSeenAt - clickedAt,
    fromDialogMs: writtenAt - answeredAt,
    pages: await pdfPages(file),
  };
}

function floorEnvironment(display, work) {
  const home = path.join(work, 'floor-home');
  mkdirSync(home, { recursive: true });
  const env = {
    PATH: process.env.PATH,
    DISPLAY: display,
    HOME: home,
    XDG_CACHE_HOME: home,
    XDG_CONFIG_HOME: home,
    XDG_DATA_HOME: home,
    LANG: 'C.UTF-8',
    QTWEBENGINE_CHROMIUM_FLAGS: '--disable-gpu',
  };
  if (process.getuid?.() === 0) env.QTWEBENGINE_DISABLE_SANDBOX = '1';
  return env;
}

async function measureSize(app, sample, size, options, work, warmup) {
  const resized = await resizeResume(app.page, sample, size);
  const documentFile = path.join(work, `print-${size}.html`);
  writeFileSync(documentFile, await capturePrintDocument(app.page));
  const floorRuns = await measureFloor(
    options.floor,
    documentFile,
    path.join(work, `floor-${size}`),
    options.floorRuns,
    floorEnvironment(app.display, work),
  );
  const floorPages = await pdfPages(floorRuns[0].file);
  const exports = [];
  for (let index = -warmup; index < options.runs; index += 1) {
    const label = index < 0 ? `warmup-${-index}` : `run-${index + 1}`;
    const result = await exportOnce(app, path.join(work, `kestrova-${size}-${label}.pdf`));
    if (index >= 0) exports.push(result);
  }
  const result = {
    entries: resized.entries,
    pages: exports[0].pages,
    floorPages,
    dialog: summary(exports.map((e) => e.dialogMs)),
    program: summary(exports.map((e) => e.programMs)),
    toDialog: summary(exports.map((e) => e.toDialogMs)),
    fromDialog: summary(exports.map((e) => e.fromDialogMs)),
    floor: summary(floorRuns.map((f) => f.totalMs)),
  };
  const samePages = exports.every((e) => e.pages === floorPages) ? '' : ' (page counts differ!)';
  console.log(
    `${result.pages} page(s), ${result.entries} entries: kestrova ${formatSummary(result.program, 0)} ms ` +
      `(click → dialog ${formatSummary(result.toDialog, 0)}, answered → PDF ` +
      `${formatSummary(result.fromDialog, 0)}; dialog open ${formatSummary(result.dialog, 0)} taken off), ` +
      `floor ${formatSummary(result.floor, 0)} ms for ${floorPages} page(s)${samePages}`,
  );
  return result;
}

function printTable(results, options, loadAtStart) {
  const columns = [7, 20, 20, 17, 17, 10];
  const row = (...cells) => cells.map((cell, i) => String(cell).padEnd(columns[i] ?? 0)).join('');
  const perPage = (ms, pages) => (ms / 1000 / pages).toFixed(3);
  console.log(`\n${machineLine(loadAtStart)}`);
  console.log(
    `kestrova: ${options.runs} export(s) per size, click → PDF written, less the time the save ` +
      `dialog stood open; floor: ${options.floorRuns} load + printToPdf runs; medians (min–max)`,
  );
  console.log(
    row(
      'pages',
      'kestrova ms',
      'floor ms',
      'kestrova s/page',
      'floor s/page',
      'ratio',
      'ratio less 500 ms',
    ),
  );
  for (const r of results) {
    console.log(
      row(
        r.pages,
        formatSummary(r.program, 0),
        formatSummary(r.floor, 0),
        perPage(r.program.median, r.pages),
        perPage(r.floor.median, r.floorPages),
        `${(r.program.median / r.floor.median).toFixed(2)}×`,
        `${((r.program.median - SETTLE_MS) / r.floor.median).toFixed(2)}×`,
      ),
    );
  }
  console.log(
    `kestrova's path includes the interface's fixed ${SETTLE_MS} ms wait before printing; ` +
      `the last column takes it off.`,
  );
}

async function main() {
  const options = readOptions();
  const loadAtStart = os.loadavg()[0];
  const work = options.keep ?? mkdtempSync(path.join(os.tmpdir(), 'kestrova-bench-export-'));
  mkdirSync(work, { recursive: true });
  const { app, stop } = await startProgram(options.binary);
  const results = [];
  try {
    const sample = await openSampleResume(app.page);
    for (const [index, size] of options.pages.entries()) {
      const warmup = index === 0 ? options.warmup : 0;
      results.push(await measureSize(app, sample, size, options, work, warmup));
    }
  } finally {
    await stop();
    if (options.keep === undefined) rmSync(work, { recursive: true, force: true });
  }
  printTable(results, options, loadAtStart);
}

main().catch((error) => {
  console.error(error.stack ?? error.message);
  process.exit(1);
});
