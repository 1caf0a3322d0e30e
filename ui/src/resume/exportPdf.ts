import './print.css';

/** How an export went: printed from its own window, or from the main view. */
export type ExportResult = 'print-window' | 'print-dialog-fallback';

/** What a PDF export prints: the resume's preview pages, or the cover letter's. */
export type PrintedPages = 'resume' | 'letter';

/** The element holding each one's pages on screen, and the failure when it is not there. */
const PRINT_ROOTS: Readonly<Record<PrintedPages, { id: string; missing: string }>> = {
  resume: { id: 'resume-print-root', missing: '未找到简历预览' },
  letter: { id: 'letter-print-root', missing: '未找到求职信' },
};

/** The id of the element holding `pages` on screen. */
export function printRootId(pages: PrintedPages): string {
  return PRINT_ROOTS[pages].id;
}
// Lets style sheets and fonts of the written document load before printing.
const SETTLE_MS = 500;
const CLOSE_AFTER_PRINT_MS = 1000;

/**
 * The print document's own rules: every page element is exactly one A4 sheet without printer
 * margins. The `!important` ones must win over any application rule.
 */
const PRINT_RULES = `html, body {
  margin: 0 !important;
  padding: 0 !important;
  min-height: 0 !important;
  height: auto !important;
  background: #ffffff !important;
  background-image: none !important;
  color: #000000;
}
body {
  -webkit-print-color-adjust: exact;
  print-color-adjust: exact;
}
body > .rv-pages {
  display: block;
  box-shadow: none !important;
  margin: 0 !important;
  padding: 0 !important;
  gap: 0 !important;
  background: transparent !important;
}
.rv-measure-root {
  display: none !important;
}
.rv-page {
  box-shadow: none !important;
  margin: 0 !important;
  width: 210mm !important;
  height: 297mm !important;
  min-height: 297mm !important;
  max-height: 297mm !important;
  overflow: hidden !important;
  break-after: page;
  page-break-after: always;
  break-inside: avoid;
  page-break-inside: avoid;
}
.rv-page:last-child {
  break-after: auto !important;
  page-break-after: auto !important;
}
@page {
  size: A4;
  margin: 0;
}`;

/** The language the pages are written in (each page says it), which the PDF records. */
function languageOf(preview: Element): string {
  return preview.querySelector(':scope > .rv-page')?.getAttribute('lang') ?? 'zh-CN';
}

function escapeHtml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');
}

/** The markup of every style sheet link and style element, in document order. */
function collectStyleSheets(source: Document): string {
  return [...source.querySelectorAll('link[rel~="stylesheet"], style')]
    .map((element) => element.outerHTML)
    .join('\n');
}

/**
 * A stand-alone document holding the preview's pages. Written into a blank window opened by
 * this page, it takes this page's address as its base, so style sheets and fonts resolve as
 * here (the page's security policy allows no <base> element).
 */
function buildPrintDocument(source: Document, preview: Element, title: string): string {
  const pages = preview.cloneNode(true) as Element;
  pages.querySelectorAll('.rv-measure-root, [data-no-export]').forEach((area) => area.remove());
  // Review marks on the preview (claims to verify, inserted text) print as plain text.
  pages
    .querySelectorAll('[data-print-plain]')
    .forEach((mark) => mark.replaceWith(...Array.from(mark.childNodes)));
  return [
    '<!DOCTYPE html>',
    `<html lang="${escapeHtml(languageOf(preview))}">`,
    '<head>',
    '<meta charset="utf-8">',
    `<title>${escapeHtml(title)}</title>`,
    collectStyleSheets(source),
    `<style>\n${PRINT_RULES}\n</style>`,
    '</head>',
    `<body>${pages.outerHTML}</body>`,
    '</html>',
  ].join('\n');
}

/**
 * Prints the main view itself, with the title as the proposed file name meanwhile. The root
 * printed is named on the document, so print.css leaves the other pages out.
 */
function printMainView(title: string, preview: Element): ExportResult {
  const root = document.documentElement;
  const previous = { title: document.title, lang: root.lang };
  document.title = title;
  root.lang = languageOf(preview);
  root.dataset['printRoot'] = preview.id;
  try {
    window.print();
  } finally {
    document.title = previous.title;
    root.lang = previous.lang;
    delete root.dataset['printRoot'];
  }
  return 'print-dialog-fallback';
}

async function printInWindow(
  printWindow: Window,
  markup: string,
  title: string,
): Promise<ExportResult> {
  const printDocument = printWindow.document;
  printDocument.open();
  printDocument.write(markup);
  printDocument.close();
  try {
    printDocument.title = title;
  } catch {
    // The written <title> already carries it.
  }
  await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
  printWindow.focus();
  printWindow.print();
  setTimeout(() => {
    try {
      printWindow.close();
    } catch {
      // A window that cannot be closed is left to the user.
    }
  }, CLOSE_AFTER_PRINT_MS);
  return 'print-window';
}

/**
 * The container of `pages` on screen; rejects with "未找到简历预览" (or "未找到求职信") when
 * there is none.
 */
function previewElement(pages: PrintedPages): HTMLElement {
  const root = PRINT_ROOTS[pages];
  const preview = document.getElementById(root.id);
  if (preview === null) throw new Error(root.missing);
  return preview;
}

/**
 * The text each page of the preview (or of the letter) shows, in document order: what a reader
 * of the printed file should get back. Editing aids (marked `data-no-export`) are not part of it.
 */
export function previewPageTexts(pages: PrintedPages = 'resume'): string[] {
  return [...previewElement(pages).querySelectorAll(':scope > .rv-page')].map((page) => {
    const copy = page.cloneNode(true) as Element;
    copy.querySelectorAll('[data-no-export]').forEach((aid) => aid.remove());
    return copy.textContent ?? '';
  });
}

/**
 * Prints the resume preview (or the letter's pages) on screen to PDF through the platform's
 * print dialog, from a window of its own or, when no window can be opened, from the main view.
 * `title` is the print's document title, which the save dialog proposes as the file name (the
 * core's, already clean). Rejects with "未找到简历预览" ("未找到求职信") when they are not on
 * screen.
 */
export async function exportResumePdf(
  title: string,
  pages: PrintedPages = 'resume',
): Promise<ExportResult> {
  const preview = previewElement(pages);
  const markup = buildPrintDocument(document, preview, title);
  const printWindow = window.open('', '_blank', 'width=900,height=1000');
  if (printWindow === null) return printMainView(title, preview);
  return printInWindow(printWindow, markup, title);
}
