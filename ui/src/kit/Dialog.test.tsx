import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';

import { Dialog } from './Dialog';

/** A page with a button that opens a dialog holding a field and two buttons. */
function Page({ withField = true }: { withField?: boolean }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        打开
      </button>
      <button type="button">页面上的按钮</button>
      {open && (
        <Dialog title="测试" onClose={() => setOpen(false)} closeOnBackdrop>
          {withField && <input aria-label="名称" />}
          <button type="button">确定</button>
          <button type="button">取消</button>
        </Dialog>
      )}
    </>
  );
}

function openFrom(name: string) {
  const opener = screen.getByRole('button', { name });
  opener.focus();
  fireEvent.click(opener);
  return opener;
}

const focused = () => document.activeElement;

describe('Dialog focus', () => {
  it('moves focus to the first field, or to the first button without one', () => {
    const { unmount } = render(<Page />);
    openFrom('打开');
    expect(focused()).toBe(screen.getByLabelText('名称'));
    unmount();

    render(<Page withField={false} />);
    openFrom('打开');
    expect(focused()).toBe(screen.getByRole('button', { name: '确定' }));
  });

  it('keeps Tab inside the panel in both directions', () => {
    render(<Page />);
    openFrom('打开');
    const close = screen.getByRole('button', { name: '关闭' });
    const last = screen.getByRole('button', { name: '取消' });
    // The close button in the head comes first in the panel, "取消" last.
    last.focus();
    fireEvent.keyDown(last, { key: 'Tab' });
    expect(focused()).toBe(close);
    fireEvent.keyDown(close, { key: 'Tab', shiftKey: true });
    expect(focused()).toBe(last);
  });

  it.each([
    ['Escape', () => fireEvent.keyDown(window, { key: 'Escape' })],
    ['the close button', () => fireEvent.click(screen.getByRole('button', { name: '关闭' }))],
    ['the backdrop', () => fireEvent.click(document.querySelector('.dialog-backdrop')!)],
  ])('gives focus back to the opener when closed by %s', (_, close) => {
    render(<Page />);
    const opener = openFrom('打开');
    close();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(focused()).toBe(opener);
  });

  it('names its close button for the eye and for assistive technology', () => {
    render(<Page />);
    openFrom('打开');
    expect(screen.getByRole('button', { name: '关闭' }).title).toBe('关闭');
  });
});
