#!/usr/bin/env node
// How faithfully an exported PDF reads back, through the real program: the sample resume, a
// three-page one and the sample's cover letter (printed from the letter view), in every template
// and every font of the selector. For each export it
// prints words recalled (%), words out of reading order, pages of the preview against the
// PDF, links on the pages against link annotations in the file, whether every font is
// embedded, and seconds per page from the click to the written file (the time the save
// dialog stood open taken off). The words are compared by the program's own export check
// (build/bin/bench_fidelity_check) against the text the preview pages show, and once more by an
// independent extractor, poppler's pdftotext, so that the check is not its own only judge.
//
//   node bench/fidelity/fidelity.mjs [--kestrova PATH] [--check PATH] [--keep FOLDER]
//                                    [--only sample|long|letter]

import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs, promisify } from 'node:util';

import { answerFileDialog } from '../../tests/e2e/harness/fileDialog.mjs';
import { PREVIEW_PAGES } from '../../tests/e2e/harness/resumePage.mjs';
import { waitFor } from '../../tests/e2e/harness/wait.mjs';
import { machineLine } from '../preview/figures.mjs';
import {
  button,
  openSampleResume,
  resizeResume,
  setResume,
  startProgram,
} from '../preview/resumePage.mjs';

const run = promisify(execFile);
const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const TEMPLATES = [
  ['单栏', 'classic'],
  ['左轨', 'sidebar'],
  ['双栏', 'twoColumn'],
  ['上轨', 'banner'],
];
// The font selector's options, by label (ui/src/resume/model.ts).
const FONTS = ['文鼎 UMing', '水木黑体', '霞鹜晰黑', '粗柳仿新24X'];
const CLICK_DELAY_MS = 300;
// The letter view's pages: the letter is printed from them, not from the resume preview.
const LETTER_PAGES = '#letter-print-root > .rv-page';
// A letter of four paragraphs made of the sample archive's own facts (so the export check asks
// no question), with Latin words, figures and dates among the Chinese text.
const SAMPLE_LETTER = {
  recipient: { company: '示例科技有限公司', role: '研究助理', person: '招聘负责人' },
  date: '2026年7月21日',
  salutation: '尊敬的招聘负责人：',
  paragraphs: [
    '您好！我在示例师范大学完成硕士学业，专业为示例专业，希望应聘示例科技有限公司的研究助理岗位。',
    '2024.07 至 2025.03，我在示例研究院担任研究助理，参与示例课题的资料调研、实验记录与阶段性汇报，整理文献与实验日志，形成可复用纪要。',
    '我还独立完成了个人项目 Kestrova：设计档案与简历双层结构，实现预览分页、主题预设与导出 PDF，并支持导入既有文档并映射为结构化档案。',
    '我重视沟通、落地与持续改进，期待有机会当面交流。',
  ],
  closing: '此致\n敬礼',
  signature: '姓名',
};
const BETWEEN_EXPORTS_MS = 1_500;

function readOptions() {
  const { values } = parseArgs({
    options: {
      kestrova: { type: 'string' },
      check: { type: 'string', default: path.join(repoRoot, 'build/bin/bench_fidelity_check') },
      keep: { type: 'string' },
      only: { type: 'string' },
    },
  });
  return {
    binary: values.kestrova,
    check: path.resolve(values.check),
    keep: values.keep,
    only: values.only,
  };
}

/**
 * The text and the links of every page at `pages`, as the export hands them to the check:
 * without the editing aids (`data-no-export`, such as the letter's "添加段落"), which are not
 * printed.
 */
function previewFigures(page, pages) {
  return page.$$eval(pages, (sheets) => ({
    pages: sheets.map((sheet) => {
      const printed = sheet.cloneNode(true);
      for (const aid of printed.querySelectorAll('[data-no-export]')) aid.remove();
      return printed.textContent;
    }),
    links: sheets.reduce((sum, sheet) => sum + sheet.querySelectorAll('a[href]').length, 0),
  }));
}

/** Chooses the font `label` in the theme controls' font selector. */
async function chooseFont(page, label) {
  await page.$$eval(
    'select',
    (selects, wanted) => {
      for (const select of selects) {
        const option = [...select.options].find((candidate) => candidate.text === wanted);
        if (option === undefined) continue;
        const setValue = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;
        setValue.call(select, option.value);
        select.dispatchEvent(new Event('change', { bubbles: true }));
      }
    },
    label,
  );
  await page.evaluate(() => document.fonts.ready.then(() => undefined));
}

/** One export through "导出 PDF"; the program's seconds, dialog time taken off. */
async function exportOnce(app, file) {
  await app.page.evaluate((delay) => {
    setTimeout(() => {
      window.kestrovaBenchClickedAt = Date.now();
      [...document.querySelectorAll('button')].find((b) => b.textContent === '导出 PDF').click();
    }, delay);
  }, CLICK_DELAY_MS);
  let dialogMs = 0;
  let writtenAt = 0;
  await app.whileDetached(async () => {
    const shownAt = Date.now();
    await answerFileDialog(app, '导出 PDF', file);
    dialogMs = Date.now() - shownAt;
    writtenAt = await waitFor(
      () => {
        try {
          return statSync(file).size > 0 ? statSync(file).mtimeMs : null;
        } catch {
          return null;
        }
      },
      { timeout: 120_000, message: `${file} to be written` },
    );
    await new Promise((resolve) => setTimeout(resolve, BETWEEN_EXPORTS_MS));
  });
  const clickedAt = await app.page.evaluate(() => window.kestrovaBenchClickedAt);
  return (writtenAt - clickedAt - dialogMs) / 1000;
}

/** Words as the export check counts them: each CJK character one, Latin words and numbers whole. */
function words(text) {
  return text.match(/[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}]|[\p{L}\p{N}]+/gu) ?? [];
}

/** How many of `expected` appear in `found` in the same order (longest common subsequence). */
function inOrder(expected, found) {
  let previous = new Uint32Array(found.length + 1);
  let current = new Uint32Array(found.length + 1);
  for (const word of expected) {
    for (let j = 1; j <= found.length; j += 1) {
      current[j] =
        word === found[j - 1] ? previous[j - 1] + 1 : Math.max(previous[j], current[j - 1]);
    }
    [previous, current] = [current, previous];
  }
  return previous[found.length];
}

/** The share of the preview's words that pdftotext reads back from `file`, in reading order. */
async function pdftotextRecall(file, pages) {
  const { stdout } = await run('pdftotext', ['-enc', 'UTF-8', file, '-'], {
    maxBuffer: 64 * 1024 * 1024,
  });
  const expected = words(pages.join('\n'));
  return (100 * inOrder(expected, words(stdout))) / Math.max(expected.length, 1);
}

async function measureExport(app, options, folder, name, pages) {
  const preview = await previewFigures(app.page, pages);
  const file = path.join(folder, `${name}.pdf`);
  const seconds = await exportOnce(app, file);
  const pagesFile = path.join(folder, `${name}.json`);
  writeFileSync(pagesFile, JSON.stringify({ pages: preview.pages }));
  const { stdout } = await run(options.check, [file, pagesFile]);
  const check = JSON.parse(stdout);
  const annotations = (
    readFileSync(file)
      .toString('latin1')
      .match(/\/URI\s*\(/g) ?? []
  ).length;
  return {
    recalled: (100 * (check.words - check.lostWords)) / Math.max(check.words, 1),
    pdftotext: await pdftotextRecall(file, preview.pages),
    orderErrors: check.outOfOrder,
    pages: `${preview.pages.length} / ${check.pdfPages}`,
    links: `${preview.links} / ${annotations}`,
    fontsEmbedded: check.unembeddedFonts.length === 0 ? 'yes' : check.unembeddedFonts.join(', '),
    secondsPerPage: seconds / check.pdfPages,
  };
}

async function main() {
  const options = readOptions();
  const loadAtStart = os.loadavg()[0];
  const folder = options.keep ?? mkdtempSync(path.join(os.tmpdir(), 'kestrova-fidelity-'));
  const { app, stop } = await startProgram(options.binary);
  const rows = [];
  try {
    const sample = await openSampleResume(app.page);
    for (const [resumeName, pages] of [
      ['sample', 0],
      ['long', 3],
      ['letter', 0],
    ]) {
      if (options.only !== undefined && options.only !== resumeName) continue;
      if (resumeName === 'long') await resizeResume(app.page, sample, pages);
      const printedPages = resumeName === 'letter' ? LETTER_PAGES : PREVIEW_PAGES;
      if (resumeName === 'letter') {
        await setResume(app.page, { ...sample, coverLetter: SAMPLE_LETTER });
        await app.page.click(button('求职信'));
        await app.page.waitForSelector(printedPages);
      }
      for (const [label, templateId] of TEMPLATES) {
        await app.page.click(button(label));
        await app.page.waitForSelector(`${printedPages}.rv-template-${templateId}`);
        for (const [fontIndex, font] of FONTS.entries()) {
          await chooseFont(app.page, font);
          const name = `${resumeName}-${templateId}-${fontIndex}`;
          const figures = await measureExport(app, options, folder, name, printedPages);
          rows.push({ resume: resumeName, template: templateId, font, ...figures });
          console.error(`${name}: ${JSON.stringify(figures)}`);
        }
      }
    }
  } finally {
    await stop();
    if (options.keep === undefined) rmSync(folder, { recursive: true, force: true });
  }
  console.log(machineLine(loadAtStart));
  console.log(
    '| resume | template | font | words recalled | by pdftotext | order errors | pages preview/PDF | links page/PDF | fonts embedded | s/page |',
  );
  console.log('| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |');
  for (const row of rows) {
    console.log(
      `| ${row.resume} | ${row.template} | ${row.font} | ${row.recalled.toFixed(1)}% | ${row.pdftotext.toFixed(1)}% | ${row.orderErrors} | ${row.pages} | ${row.links} | ${row.fontsEmbedded} | ${row.secondsPerPage.toFixed(2)} |`,
    );
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
