import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { ExportCheck } from '../bridge';
import { fakeHost } from '../testHost';
import { exportCheckedPdf } from './checkedExport';
import { exportFromResumePage } from './resumeExport';

// The print itself is another module's concern; here only whether and how it is started.
vi.mock('./checkedExport', () => ({ exportCheckedPdf: vi.fn() }));
const printPreview = vi.mocked(exportCheckedPdf);

/**
 * Exports against a core whose check answers `check`, answering its question with `goOn`;
 * returns the lines reported and the questions asked.
 */
async function exportWith(check: ExportCheck, goOn = true) {
  const core = fakeHost({ 'resume.checkExport': () => check });
  const lines: string[] = [];
  const questions: string[] = [];
  await exportFromResumePage(
    (line) => lines.push(line),
    (question) => {
      questions.push(question);
      return Promise.resolve(goOn);
    },
  );
  return { lines, questions, checks: core.argsOf('resume.checkExport').length };
}

const done = (extra: Partial<ExportCheck>): ExportCheck => ({
  ok: true,
  kind: 'done',
  message: '',
  ...extra,
});

beforeEach(() => {
  printPreview.mockReset();
  printPreview.mockResolvedValue({ result: 'print-window', outcome: { id: 1 } });
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('exportFromResumePage', () => {
  it.each(['无简历可导出', '校验失败：姓名为空；没有可见板块'])(
    'says the refusal %s and prints nothing',
    async (message) => {
      const { lines, checks } = await exportWith({ ok: false, kind: 'refused', message });
      expect(checks).toBe(1);
      expect(lines).toEqual([message]);
      expect(printPreview).not.toHaveBeenCalled();
    },
  );

  it.each([
    ['张三', '张三'],
    [undefined, ''],
  ])('prints despite warnings, saying them, with the name %j as %j', async (name, expected) => {
    const notice = '导出提示：板块「项目经历」无条目；待核实：「45%」在档案中找不到（工作经历）';
    const { lines } = await exportWith(done({ name, notice }));
    expect(printPreview).toHaveBeenCalledWith(expected);
    expect(lines).toEqual([notice]);
  });

  it.each([
    [true, 1],
    [false, 0],
  ])("asks the core's question first; going on (%s) prints %i time(s)", async (goOn, prints) => {
    const question = '有 2 处内容在档案中找不到，仍要导出？';
    const { lines, questions } = await exportWith(
      done({ name: '张三', unverified: 2, question }),
      goOn,
    );
    expect(questions).toEqual([question]);
    expect(printPreview).toHaveBeenCalledTimes(prints);
    expect(lines).toEqual([]);
  });

  it('asks nothing when the resume says only what the archive holds', async () => {
    const { questions } = await exportWith(done({ name: '张三' }));
    expect(questions).toEqual([]);
    expect(printPreview).toHaveBeenCalledWith('张三');
  });

  it.each([
    [new Error('未找到简历预览'), '未找到简历预览'],
    [new Error(''), '导出失败'],
    ['not an error', '导出失败'],
  ])('reports a failed print (%j) as %s', async (failure, expected) => {
    printPreview.mockRejectedValue(failure);
    const { lines } = await exportWith(done({ name: '张三' }));
    expect(lines).toEqual([expected]);
  });
});
