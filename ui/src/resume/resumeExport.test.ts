import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { Diagnostic } from '../bridge';
import { fakeHost } from '../testHost';
import { exportCheckedPdf } from './checkedExport';
import { exportFromResumePage } from './resumeExport';
import type { ResumeDocument } from './types';

// The print itself is another module's concern; here only whether and how it is started.
vi.mock('./checkedExport', () => ({ exportCheckedPdf: vi.fn() }));
const printPreview = vi.mocked(exportCheckedPdf);

function resumeNamed(name: unknown): ResumeDocument {
  return {
    id: 'r',
    content: { profile: { name }, sections: [] },
    layout: { templateId: 'classic', sectionOrder: [] },
    theme: {},
    meta: { createdAt: '', updatedAt: '' },
  };
}

/** Exports `resume` against a check that finds `findings`; returns the lines reported. */
async function exportWith(resume: ResumeDocument | null, findings: Diagnostic[] = []) {
  const core = fakeHost({ 'resume.diagnose': () => findings });
  const lines: string[] = [];
  await exportFromResumePage(resume, (line) => lines.push(line));
  return { lines, checked: core.argsOf('resume.diagnose') };
}

beforeEach(() => {
  printPreview.mockReset();
  printPreview.mockResolvedValue({ result: 'print-window', outcome: { id: 1 } });
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('exportFromResumePage', () => {
  it('refuses without a resume', async () => {
    const { lines, checked } = await exportWith(null);
    expect(lines).toEqual(['无简历可导出']);
    expect(checked).toEqual([]);
    expect(printPreview).not.toHaveBeenCalled();
  });

  it('refuses while the check finds errors, naming all of them in order', async () => {
    const resume = resumeNamed('');
    const { lines, checked } = await exportWith(resume, [
      { level: 'error', message: '姓名为空' },
      { level: 'warn', message: '板块「项目经历」无条目' },
      { level: 'error', message: '没有可见板块' },
    ]);
    expect(checked).toEqual([{ document: resume }]);
    expect(lines).toEqual(['校验失败：姓名为空；没有可见板块']);
    expect(printPreview).not.toHaveBeenCalled();
  });

  it.each([
    ['张三', '张三'],
    [undefined, ''],
  ])('prints despite warnings, saying them, with the name %j as %j', async (name, expected) => {
    const { lines } = await exportWith(resumeNamed(name), [
      { level: 'warn', message: '板块「项目经历」无条目' },
      { level: 'warn', message: '待核实：「45%」在档案中找不到（工作经历）' },
    ]);
    expect(printPreview).toHaveBeenCalledWith(expected);
    expect(lines).toEqual([
      '导出提示：板块「项目经历」无条目；待核实：「45%」在档案中找不到（工作经历）',
    ]);
  });

  it.each([
    [new Error('未找到简历预览'), '未找到简历预览'],
    [new Error(''), '导出失败'],
    ['not an error', '导出失败'],
  ])('reports a failed print (%j) as %s', async (failure, expected) => {
    printPreview.mockRejectedValue(failure);
    const { lines } = await exportWith(resumeNamed('张三'));
    expect(lines).toEqual([expected]);
  });
});
