// Time of pdf.js (pdfjs-dist, legacy build for Node) and mammoth over every PDF and .docx
// file of a folder, in this one process, files already in memory and modules loaded: the
// anchors that bench_extract is measured against.
//
//     node anchors.mjs [--runs N] [FOLDER]
//
// PDF: getDocument from the bytes, then each page's getTextContent() in order, items joined
// by spaces and pages by line breaks, white space folded as the import does. .docx:
// mammoth.extractRawText, trimmed. Prints one line per kind and, last, one JSON line.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const pdfjsRoot = path.dirname(require.resolve('pdfjs-dist/package.json'));
const pdfjs = await import('pdfjs-dist/legacy/build/pdf.mjs');
const mammoth = require('mammoth');

function parseArguments(argv) {
  const options = { runs: 5, folder: path.resolve(here, '../../../shared/corpus') };
  for (let index = 0; index < argv.length; index++) {
    if (argv[index] === '--runs') options.runs = Math.max(1, Number(argv[++index]));
    else options.folder = path.resolve(argv[index]);
  }
  return options;
}

const lineEnd = /\p{White_Space}*\n/gu;
const ends = /^\p{White_Space}+|\p{White_Space}+$/gu;

async function pdfText(bytes) {
  const task = pdfjs.getDocument({
    data: bytes,
    cMapUrl: path.join(pdfjsRoot, 'cmaps') + path.sep,
    cMapPacked: true,
    standardFontDataUrl: path.join(pdfjsRoot, 'standard_fonts') + path.sep,
    isEvalSupported: false,
    verbosity: 0,
  });
  try {
    const document = await task.promise;
    const pages = [];
    for (let number = 1; number <= document.numPages; number++) {
      const page = await document.getPage(number);
      const content = await page.getTextContent();
      pages.push(content.items.map((item) => ('str' in item ? item.str : '')).join(' '));
      page.cleanup();
    }
    return pages.join('\n').replace(lineEnd, '\n').replace(ends, '');
  } finally {
    await task.destroy();
  }
}

async function docxText(bytes) {
  const result = await mammoth.extractRawText({ buffer: bytes });
  return (result.value ?? '').replace(ends, '');
}

function loadDocuments(folder) {
  return fs
    .readdirSync(folder)
    .sort()
    .map((name) => ({ name, kind: path.extname(name).toLowerCase().slice(1) }))
    .filter(({ kind }) => kind === 'pdf' || kind === 'docx')
    .map((document) => ({ ...document, bytes: fs.readFileSync(path.join(folder, document.name)) }));
}

// Extracts every document of one kind once; returns the milliseconds and the failures.
async function extractAll(documents, kind) {
  let failed = 0;
  const start = performance.now();
  for (const document of documents.filter((d) => d.kind === kind)) {
    try {
      // pdf.js takes ownership of the array it is given: hand it a copy each time.
      if (kind === 'pdf') await pdfText(new Uint8Array(document.bytes));
      else await docxText(document.bytes);
    } catch {
      failed++;
    }
  }
  return { ms: performance.now() - start, failed };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function measure(documents, kind, runs) {
  const ofKind = documents.filter((d) => d.kind === kind);
  await extractAll(documents, kind); // warm-up, not recorded
  const runsMs = [];
  let failed = 0;
  for (let run = 0; run < runs; run++) {
    const result = await extractAll(documents, kind);
    runsMs.push(result.ms);
    failed = result.failed;
  }
  const totals = {
    files: ofKind.length,
    bytes: ofKind.reduce((sum, d) => sum + d.bytes.length, 0),
    failed,
    medianMs: median(runsMs),
    runsMs,
  };
  const low = Math.min(...runsMs).toFixed(1);
  const high = Math.max(...runsMs).toFixed(1);
  console.log(
    `${kind.padEnd(5)} ${String(totals.files).padStart(2)} files ${String(totals.bytes).padStart(9)} bytes ` +
      `${String(failed).padStart(3)} failed   median ${totals.medianMs.toFixed(1).padStart(8)} ms  (${low}–${high})`,
  );
  return totals;
}

const { runs, folder } = parseArguments(process.argv.slice(2));
if (!fs.existsSync(folder)) {
  console.error(`anchors.mjs: no folder ${folder}`);
  process.exit(2);
}
const documents = loadDocuments(folder);
console.log(
  `pdf.js ${pdfjs.version} and mammoth ${require('mammoth/package.json').version}, ` +
    `Node ${process.version}, ${runs} runs after a warm-up`,
);
const pdf = await measure(documents, 'pdf', runs);
const docx = await measure(documents, 'docx', runs);
console.log(JSON.stringify({ tool: 'pdfjs+mammoth', runs, pdf, docx }));
