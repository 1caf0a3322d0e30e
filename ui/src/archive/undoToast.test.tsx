import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { ArchiveUndoStep } from '../bridge';
import { TOAST_MS, TOAST_WITH_ACTION_MS, useToast } from '../kit/Toast';
import { useDeletionToast } from './undoToast';

/** A page with one toast, the newest undo step of the core and the page's undo. */
function Page({ newest, undo }: { newest: ArchiveUndoStep | null; undo: () => void }) {
  const toast = useToast();
  useDeletionToast(newest, toast, undo);
  return (
    <>
      <button type="button" onClick={() => toast.show('已保存：甲')}>
        保存
      </button>
      {toast.element}
    </>
  );
}

const step = (number: number, kind: ArchiveUndoStep['kind'], title = '工作经历') => ({
  number,
  kind,
  title,
});
const region = () => screen.getByRole('status');

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('Toast', () => {
  it('announces each outcome in one live region and goes by itself after a while', () => {
    render(<Page newest={null} undo={() => undefined} />);
    expect(region().textContent).toBe('');
    fireEvent.click(screen.getByRole('button', { name: '保存' }));
    expect(region().textContent).toBe('已保存：甲');

    act(() => void vi.advanceTimersByTime(TOAST_MS - 1));
    expect(region().textContent).toBe('已保存：甲');
    act(() => void vi.advanceTimersByTime(1));
    expect(region().textContent).toBe('');
  });

  it('stays while the pointer or the keyboard is on it, and goes by its close button or Escape', () => {
    render(<Page newest={null} undo={() => undefined} />);
    fireEvent.click(screen.getByRole('button', { name: '保存' }));
    const close = screen.getByRole('button', { name: '关闭提示' });
    fireEvent.focus(close);
    act(() => void vi.advanceTimersByTime(TOAST_MS * 3));
    expect(region().textContent).toBe('已保存：甲');
    fireEvent.keyDown(close, { key: 'Escape' });
    expect(region().textContent).toBe('');

    fireEvent.click(screen.getByRole('button', { name: '保存' }));
    fireEvent.mouseEnter(region().firstElementChild!);
    act(() => void vi.advanceTimersByTime(TOAST_MS * 3));
    fireEvent.click(screen.getByRole('button', { name: '关闭提示' }));
    expect(region().textContent).toBe('');
  });
});

describe('useDeletionToast', () => {
  it('tells a new deletion with "撤销", which takes it back, and leaves other steps to Ctrl+Z', () => {
    const undo = vi.fn();
    const { rerender } = render(<Page newest={step(3, 'delete', '旧的')} undo={undo} />);
    // A deletion from before the page was shown is no news.
    expect(region().textContent).toBe('');

    rerender(<Page newest={step(4, 'move')} undo={undo} />);
    expect(region().textContent).toBe('');
    rerender(<Page newest={step(5, 'delete')} undo={undo} />);
    expect(region().textContent).toBe('已删除「工作经历」撤销');
    fireEvent.click(screen.getByRole('button', { name: '撤销' }));
    expect(undo).toHaveBeenCalledTimes(1);

    act(() => void vi.advanceTimersByTime(TOAST_WITH_ACTION_MS));
    expect(region().textContent).toBe('');
  });

  it('takes the "撤销" away once it would take back another edit', () => {
    const { rerender } = render(<Page newest={null} undo={() => undefined} />);
    rerender(<Page newest={step(1, 'delete')} undo={() => undefined} />);
    expect(screen.getByRole('button', { name: '撤销' })).toBeTruthy();
    rerender(<Page newest={step(2, 'move')} undo={() => undefined} />);
    expect(screen.queryByRole('button', { name: '撤销' })).toBeNull();

    // Another outcome in its place stays when the deletion's step is gone.
    rerender(<Page newest={step(3, 'delete')} undo={() => undefined} />);
    fireEvent.click(screen.getByRole('button', { name: '保存' }));
    rerender(<Page newest={null} undo={() => undefined} />);
    expect(region().textContent).toBe('已保存：甲');
  });
});
