import { afterEach, describe, expect, it, vi } from 'vitest';

import { exportResumePdf } from './exportPdf';

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  document.head.innerHTML = '';
  document.body.innerHTML = '';
  document.title = '';
});

/**
 * A preview of two pages with its measuring area, and the app's two kinds of style sheet; the
 * pages in `lang` when given.
 */
function showPreview(lang?: string) {
  const page = lang === undefined ? 'class="rv-page"' : `class="rv-page" lang="${lang}"`;
  document.head.innerHTML =
    '<link rel="stylesheet" href="/assets/app.css"><style>.rv-page { color: red; }</style>';
  document.body.innerHTML = `
    <nav class="app-nav">Kestrova</nav>
    <div id="resume-print-root" class="rv-pages">
      <div class="rv-measure-root"><div class="rv-page">measuring</div></div>
      <div ${page}>第<mark class="rv-claim" data-print-plain="">一</mark><ins class="rv-inserted" data-print-plain="">页</ins><del class="rv-removed" data-no-export="">张</del></div>
      <div ${page}>第二页</div>
    </div>`;
}

/** A print window that records what is written into it and fails where failure is allowed. */
function fakePrintWindow() {
  const written: string[] = [];
  const calls: string[] = [];
  const printDocument = {
    open: () => calls.push('open'),
    write: (markup: string) => written.push(markup),
    close: () => calls.push('close-document'),
    set title(_: string) {
      throw new Error('title refused');
    },
  };
  const printWindow = {
    document: printDocument,
    focus: () => calls.push('focus'),
    print: () => calls.push('print'),
    close: () => {
      calls.push('close-window');
      throw new Error('close refused');
    },
  };
  return { printWindow: printWindow as unknown as Window, written, calls };
}

describe('exportResumePdf', () => {
  it('rejects without a preview on screen and opens no window', async () => {
    const open = vi.spyOn(window, 'open');
    await expect(exportResumePdf('张三')).rejects.toThrow('未找到简历预览');
    await expect(exportResumePdf('张三', 'letter')).rejects.toThrow('未找到求职信');
    expect(open).not.toHaveBeenCalled();
  });

  it('prints a stand-alone copy of the pages from its own window', async () => {
    vi.useFakeTimers();
    showPreview();
    const { printWindow, written, calls } = fakePrintWindow();
    const open = vi.spyOn(window, 'open').mockReturnValue(printWindow);

    const exported = exportResumePdf('张三 &amp; 李四 简历');
    await vi.runAllTimersAsync();
    await expect(exported).resolves.toBe('print-window');

    expect(open).toHaveBeenCalledWith('', '_blank', 'width=900,height=1000');
    // Title and close failures are ignored; the window is closed only after printing.
    expect(calls).toEqual(['open', 'close-document', 'focus', 'print', 'close-window']);
    expect(written).toHaveLength(1);
    const markup = written[0]!;
    expect(markup.startsWith('<!DOCTYPE html>')).toBe(true);

    const printed = new DOMParser().parseFromString(markup, 'text/html');
    expect(printed.title).toBe('张三 &amp; 李四 简历');
    expect(printed.querySelector('meta[charset="utf-8"]')).not.toBeNull();
    expect(printed.documentElement.lang).toBe('zh-CN');

    const head = [...printed.head.querySelectorAll('link, style')];
    expect(head.map((element) => element.outerHTML).slice(0, 2)).toEqual([
      '<link rel="stylesheet" href="/assets/app.css">',
      '<style>.rv-page { color: red; }</style>',
    ]);
    const rules = head[2]?.textContent ?? '';
    for (const rule of [
      '-webkit-print-color-adjust: exact',
      'background: #ffffff !important',
      'width: 210mm !important',
      'max-height: 297mm !important',
      'overflow: hidden !important',
      'page-break-after: always',
      'size: A4',
    ]) {
      expect(rules).toContain(rule);
    }
    expect(rules).toMatch(/\.rv-measure-root \{\s*display: none !important;/);

    expect(printed.querySelector('.app-nav')).toBeNull();
    expect(printed.querySelector('.rv-measure-root')).toBeNull();
    const pages = printed.querySelectorAll('#resume-print-root.rv-pages > .rv-page');
    expect([...pages].map((page) => page.textContent)).toEqual(['第一页', '第二页']);
    // Review marks on the preview print as plain text; removed text not at all.
    expect(printed.querySelector('mark, ins, del, [data-print-plain]')).toBeNull();
    // The copy is trimmed, not the preview on screen.
    expect(document.querySelector('#resume-print-root .rv-measure-root')).not.toBeNull();
  });

  it("prints the letter's pages alone, in a window or from the main view", async () => {
    vi.useFakeTimers();
    showPreview();
    document.body.insertAdjacentHTML(
      'beforeend',
      '<div id="letter-print-root" class="rv-pages"><div class="rv-page">求职信</div></div>',
    );
    const { printWindow, written } = fakePrintWindow();
    vi.spyOn(window, 'open').mockReturnValueOnce(printWindow).mockReturnValueOnce(null);
    const exported = exportResumePdf('张三 · 求职信', 'letter');
    await vi.runAllTimersAsync();
    await exported;
    const printed = new DOMParser().parseFromString(written[0]!, 'text/html');
    expect([...printed.querySelectorAll('.rv-page')].map((page) => page.textContent)).toEqual([
      '求职信',
    ]);

    // print.css hides the pages the print does not name.
    const namedWhilePrinting: (string | undefined)[] = [];
    vi.spyOn(window, 'print').mockImplementation(() =>
      namedWhilePrinting.push(document.documentElement.dataset['printRoot']),
    );
    await exportResumePdf('张三 · 求职信', 'letter');
    expect(namedWhilePrinting).toEqual(['letter-print-root']);
    expect(document.documentElement.dataset['printRoot']).toBeUndefined();
  });

  it('prints the main view under the title when no window opens, then restores the title', async () => {
    showPreview();
    document.title = 'Kestrova';
    vi.spyOn(window, 'open').mockReturnValue(null);
    const titlesWhilePrinting: string[] = [];
    vi.spyOn(window, 'print').mockImplementation(() => titlesWhilePrinting.push(document.title));

    await expect(exportResumePdf('简历')).resolves.toBe('print-dialog-fallback');
    expect(titlesWhilePrinting).toEqual(['简历']);
    expect(document.title).toBe('Kestrova');
  });

  it("records the pages' language on the printed document, in a window or the main view", async () => {
    vi.useFakeTimers();
    showPreview('en');
    document.documentElement.lang = 'zh-CN';
    const { printWindow, written } = fakePrintWindow();
    vi.spyOn(window, 'open').mockReturnValueOnce(printWindow).mockReturnValueOnce(null);
    const exported = exportResumePdf('Li Lei');
    await vi.runAllTimersAsync();
    await exported;
    expect(new DOMParser().parseFromString(written[0]!, 'text/html').documentElement.lang).toBe(
      'en',
    );

    const languagesWhilePrinting: string[] = [];
    vi.spyOn(window, 'print').mockImplementation(() =>
      languagesWhilePrinting.push(document.documentElement.lang),
    );
    await exportResumePdf('Li Lei');
    expect(languagesWhilePrinting).toEqual(['en']);
    expect(document.documentElement.lang).toBe('zh-CN');
  });
});
