import { afterEach, describe, expect, it, vi } from 'vitest';

import type { ExportCheck, ExportFormat, ExportWritten } from '../bridge';
import { fakeHost } from '../testHost';
import { runExport } from './exportFlow';

const done = (extra: Partial<ExportCheck> = {}): ExportCheck => ({
  ok: true,
  kind: 'done',
  message: '',
  fileName: '张三',
  ...extra,
});

/**
 * Runs an export of `format` against a core whose check answers `check` and whose writer
 * answers `written`, answering its question with `goOn`; returns what the page saw.
 */
async function exportWith(
  format: ExportFormat,
  check: ExportCheck,
  written: ExportWritten | null | Error = null,
  goOn = true,
) {
  const core = fakeHost({
    'resume.prepareExport': () => check,
    'resume.export': () => {
      if (written instanceof Error) throw written;
      return written;
    },
  });
  const lines: string[] = [];
  const questions: string[] = [];
  const files: string[] = [];
  const print = vi.fn(() => Promise.resolve());
  await runExport(format, {
    report: (line) => lines.push(line),
    confirm: (question) => {
      questions.push(question);
      return Promise.resolve(goOn);
    },
    onWritten: (path) => files.push(path),
    print,
  });
  return { lines, questions, files, print, writes: core.argsOf('resume.export') };
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('runExport', () => {
  it.each([
    ['word', '无简历可导出'],
    ['pdf', '校验失败：姓名为空；没有可见板块'],
    ['markdown', '无简历可导出'],
  ] as const)('says the refusal of %s (%s) and writes nothing', async (format, message) => {
    const { lines, writes, print } = await exportWith(format, {
      ok: false,
      kind: 'refused',
      message,
    });
    expect(lines).toEqual([message]);
    expect(writes).toEqual([]);
    expect(print).not.toHaveBeenCalled();
  });

  it.each([
    [true, 1],
    [false, 0],
  ])("asks the core's question first; going on (%s) writes %i time(s)", async (goOn, count) => {
    const question = '有 2 处内容在档案中找不到，仍要导出？';
    const { lines, questions, writes, files } = await exportWith(
      'word',
      done({ unverified: 2, question }),
      { path: '/文档/张三.docx' },
      goOn,
    );
    expect(questions).toEqual([question]);
    expect(writes).toHaveLength(count);
    expect(files).toEqual(goOn ? ['/文档/张三.docx'] : []);
    expect(lines).toEqual([]);
  });

  it('says the warnings and prints a printed format without asking the core to write it', async () => {
    const notice = '导出提示：板块「项目经历」无条目；待核实：「45%」在档案中找不到（工作经历）';
    const { lines, questions, print, writes } = await exportWith(
      'pdf',
      done({ notice, printed: true }),
    );
    expect(questions).toEqual([]);
    expect(lines).toEqual([notice]);
    expect(print).toHaveBeenCalledTimes(1);
    expect(writes).toEqual([]);
  });

  it.each([
    [
      'a written file goes to the banner',
      'jsonResume',
      { path: '/文档/张三.json' },
      [],
      ['/文档/张三.json'],
    ],
    ['a cancelled dialog says nothing', 'word', null, [], []],
    [
      'a copy says its line',
      'markdown',
      { message: '已复制为文本（Markdown）', characters: 12 },
      ['已复制为文本（Markdown）'],
      [],
    ],
  ] as const)('%s', async (_, format, written, expectedLines, expectedFiles) => {
    const { lines, files, writes } = await exportWith(format, done(), written);
    expect(writes).toEqual([{ format, source: 'resume', pages: [] }]);
    expect(lines).toEqual(expectedLines);
    expect(files).toEqual(expectedFiles);
  });

  it.each([
    [new Error('导出失败：无法写入 /只读/张三.docx'), '导出失败：无法写入 /只读/张三.docx'],
    [new Error(''), '导出失败'],
  ])('reports a failed write (%j) as %s', async (failure, expected) => {
    const { lines } = await exportWith('word', done(), failure);
    expect(lines).toEqual([expected]);
  });

  it('writes nothing the core asks about when the page cannot ask', async () => {
    const core = fakeHost({
      'resume.prepareExport': () => done({ question: '有 1 处内容在档案中找不到，仍要导出？' }),
      'resume.export': () => ({ path: '/文档/张三.json' }),
    });
    await runExport('jsonResume', { report: () => undefined }, 'archive');
    expect(core.argsOf('resume.prepareExport')).toEqual([
      { format: 'jsonResume', source: 'archive' },
    ]);
    expect(core.argsOf('resume.export')).toEqual([]);
  });
});
