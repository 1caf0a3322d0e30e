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
  const core = fakeHost({ 'agent.answerExport': () => null });
  const unsubscribe = vi.fn();
  let listener: HostListener<'exportRequest'> | undefined;
  vi.spyOn(host, 'on').mockImplementation((type, next) => {
    if (type === 'exportRequest') listener = next;
    return unsubscribe;
  });
  const view = render(<Responder />);
  const request = (payload: Record<string, unknown>) =>
    act(async () => {
      listener?.(payload);
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
  return { core, request, unsubscribe, unmount: view.unmount };
}

describe('useExportRequests', () => {
  it('answers with the failure when no preview is on screen', async () => {
    const { core, request } = mountResponder();
    await request({ id: 7, name: '张三' });
    expect(core.argsOf('agent.answerExport')).toEqual([{ id: 7, error: '未找到简历预览' }]);
  });

  it('answers with the result of the export', async () => {
    const { core, request } = mountResponder();
    document.body.innerHTML = '<div id="resume-print-root"><div class="rv-page"></div></div>';
    vi.spyOn(window, 'open').mockReturnValue(null);
    const print = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    await request({ id: 8, name: '张三' });
    expect(print).toHaveBeenCalledTimes(1);
    expect(core.argsOf('agent.answerExport')).toEqual([{ id: 8, result: 'print-dialog-fallback' }]);
  });

  it('stops listening when unmounted', () => {
    const { unsubscribe, unmount } = mountResponder();
    unmount();
    expect(unsubscribe).toHaveBeenCalledTimes(1);
  });
});
