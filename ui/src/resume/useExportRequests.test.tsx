import { act, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { host } from '../bridge';
import type { HostListener } from '../bridge';
import { fakeHost } from '../testHost';
import { useExportRequests } from './useExportRequests';

afterEach(() => {
  vi.restoreAllMocks();
  document.body.innerHTML = '';
});

function Responder() {
  useExportRequests();
  return null;
}

/** Mounts the responder over a fake core; returns a way to deliver an export request. */
function mountResponder() {
  const core = fakeHost({
    'agent.answerExport': () => null,
    'resume.export': () => ({ id: 3, title: '张三' }),
  });
  const unsubscribe = vi.fn();
  let listener: HostListener<'exportRequest'> | undefined;
  const finishedListeners: HostListener<'exportFinished'>[] = [];
  vi.spyOn(host, 'on').mockImplementation((type, next) => {
    if (type === 'exportRequest') listener = next;
    if (type === 'exportFinished') finishedListeners.push(next);
    return unsubscribe;
  });
  /** The core's report on a written file, as the host sends it. */
  const finish = (report: Record<string, unknown>) =>
    finishedListeners.forEach((next) => next(report));
  const view = render(<Responder />);
  const request = (payload: Record<string, unknown>) =>
    act(async () => {
      listener?.(payload);
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
  return { core, request, finish, unsubscribe, unmount: view.unmount };
}

describe('useExportRequests', () => {
  it('answers with the failure, for the model and the feed, when no preview is on screen', async () => {
    const { core, request } = mountResponder();
    await request({ id: 7, name: '张三' });
    expect(core.argsOf('agent.answerExport')).toEqual([
      { id: 7, error: '未找到简历预览', note: '未找到简历预览' },
    ]);
  });

  // The core's report on the written file, and the answer: the model never gets the file's path.
  it.each([
    [
      'a checked file: the result word for the model, the file and the verdict for the feed',
      { file: '/tmp/张三.pdf', passed: false, summary: '第 1 页：1 个词无法提取' },
      { result: 'print-dialog-fallback', note: '已导出：/tmp/张三.pdf；第 1 页：1 个词无法提取' },
    ],
    [
      'a cancelled save: a failure of the tool',
      { cancelled: true },
      { error: '已取消导出', note: '已取消导出' },
    ],
  ])('answers once the file is checked: %s', async (_, report, answer) => {
    const { core, request, finish } = mountResponder();
    document.body.innerHTML =
      '<div id="resume-print-root"><div class="rv-page">张三<span data-no-export>✎</span></div></div>';
    vi.spyOn(window, 'open').mockReturnValue(null);
    const print = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    await request({ id: 8, name: '张三' });
    expect(print).toHaveBeenCalledTimes(1);
    expect(core.argsOf('resume.export')).toEqual([
      { format: 'pdf', source: 'resume', pages: ['张三'] },
    ]);
    expect(core.argsOf('resume.prepareExport')).toEqual([]);
    expect(core.argsOf('agent.answerExport')).toEqual([]);

    await act(async () => {
      finish({ id: 2, cancelled: true }); // another export's report
      finish({ id: 3, ...report });
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    expect(core.argsOf('agent.answerExport')).toEqual([{ id: 8, ...answer }]);
  });

  it('stops listening when unmounted', () => {
    const { unsubscribe, unmount } = mountResponder();
    unmount();
    expect(unsubscribe).toHaveBeenCalledTimes(1);
  });
});
