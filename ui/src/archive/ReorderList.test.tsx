import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { ReorderList } from './ReorderList';

const ROW_HEIGHT = 50;

/** A list that applies its reorders, as the page does, and records them. */
function Fruits({ onReorder }: { onReorder: (from: number, to: number) => void }) {
  const [items, setItems] = useState(['apple', 'pear', 'plum']);
  return (
    <ReorderList
      items={items}
      getKey={(item) => item}
      onReorder={(from, to) => {
        onReorder(from, to);
        setItems((current) => {
          const next = [...current];
          next.splice(to, 0, ...next.splice(from, 1));
          return next;
        });
      }}
      renderItem={(item, _, handle) => (
        <div data-testid={item}>
          {handle}
          {item}
        </div>
      )}
    />
  );
}

const order = () => screen.getAllByTestId(/./).map((row) => row.dataset['testid']);
const rowOf = (item: string) => screen.getByTestId(item).parentElement!;
const handleOf = (item: string) => screen.getByTestId(item).querySelector('[role="button"]')!;
const draggedRows = () => [...document.querySelectorAll('.reorder-row.dragging')];
const capturePointer = vi.fn();

beforeEach(() => {
  vi.useFakeTimers();
  // jsdom lays nothing out and has no pointer capture: rows get boxes by their position.
  HTMLElement.prototype.setPointerCapture = capturePointer;
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (
    this: HTMLElement,
  ) {
    const index = [...this.parentElement!.children].indexOf(this);
    return { top: index * ROW_HEIGHT, bottom: (index + 1) * ROW_HEIGHT } as DOMRect;
  });
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('ReorderList', () => {
  it('draws a focusable handle with its tooltip for every row', () => {
    render(<Fruits onReorder={vi.fn()} />);
    const handle = handleOf('pear');
    expect(handle.textContent).toBe('⋮⋮');
    expect(handle.getAttribute('title')).toBe('长按拖动');
    expect(handle.getAttribute('tabindex')).toBe('0');
  });

  it('reorders nothing when the handle is released before the long press', () => {
    const onReorder = vi.fn();
    render(<Fruits onReorder={onReorder} />);
    const handle = handleOf('apple');

    expect(fireEvent.pointerDown(handle, { pointerId: 7, clientY: 25 })).toBe(false);
    expect(capturePointer).toHaveBeenCalledWith(7);
    act(() => void vi.advanceTimersByTime(170));
    fireEvent.pointerMove(handle, { pointerId: 7, clientY: 125 });
    fireEvent.pointerUp(handle, { pointerId: 7 });
    act(() => void vi.advanceTimersByTime(500));
    fireEvent.pointerMove(handle, { pointerId: 7, clientY: 125 });

    expect(onReorder).not.toHaveBeenCalled();
    expect(draggedRows()).toEqual([]);
    expect(order()).toEqual(['apple', 'pear', 'plum']);
  });

  it('after the long press moves the row at once to each row the pointer passes over', () => {
    const onReorder = vi.fn();
    render(<Fruits onReorder={onReorder} />);
    const handle = handleOf('apple');

    fireEvent.pointerDown(handle, { pointerId: 1, clientY: 25 });
    act(() => void vi.advanceTimersByTime(180));
    expect(draggedRows()).toEqual([rowOf('apple')]);

    fireEvent.pointerMove(handle, { pointerId: 1, clientY: 75 });
    expect(onReorder).toHaveBeenLastCalledWith(0, 1);
    expect(order()).toEqual(['pear', 'apple', 'plum']);
    // Still over the row it has just taken the place of: nothing more to do.
    fireEvent.pointerMove(handle, { pointerId: 1, clientY: 80 });
    expect(onReorder).toHaveBeenCalledTimes(1);

    // The browser drops the capture when a reorder moves the handle: later moves reach
    // other elements and must still be followed.
    fireEvent.pointerMove(document.body, { pointerId: 1, clientY: 100 });
    expect(onReorder).toHaveBeenLastCalledWith(1, 2);
    expect(order()).toEqual(['pear', 'plum', 'apple']);
    expect(draggedRows()).toEqual([rowOf('apple')]);

    fireEvent.pointerCancel(handle, { pointerId: 1 });
    expect(draggedRows()).toEqual([]);
    fireEvent.pointerMove(handle, { pointerId: 1, clientY: 0 });
    expect(onReorder).toHaveBeenCalledTimes(2);
  });

  it('moves the focused row with Alt+↑ and Alt+↓, one step each, keeping the focus on it', () => {
    const onReorder = vi.fn();
    render(<Fruits onReorder={onReorder} />);
    const press = (item: string, key: string, altKey = true) => {
      const handle = handleOf(item) as HTMLElement;
      handle.focus();
      fireEvent.keyDown(handle, { key, altKey });
    };

    press('apple', 'ArrowDown');
    expect(order()).toEqual(['pear', 'apple', 'plum']);
    expect(document.activeElement).toBe(handleOf('apple'));
    press('apple', 'ArrowDown');
    expect(order()).toEqual(['pear', 'plum', 'apple']);
    // Past either end, and without Alt, nothing moves.
    press('apple', 'ArrowDown');
    press('pear', 'ArrowUp');
    press('plum', 'ArrowUp', false);
    expect(onReorder.mock.calls).toEqual([
      [0, 1],
      [1, 2],
    ]);
    press('apple', 'ArrowUp');
    expect(order()).toEqual(['pear', 'apple', 'plum']);
  });

  it('scrolls the window while a dragged row is held near its bottom edge', () => {
    const scrollBy = vi.spyOn(window, 'scrollBy').mockImplementation(() => undefined);
    render(<Fruits onReorder={vi.fn()} />);
    const handle = handleOf('apple');
    fireEvent.pointerDown(handle, { pointerId: 1, clientY: 25 });
    act(() => void vi.advanceTimersByTime(180));
    fireEvent.pointerMove(document.body, { pointerId: 1, clientY: window.innerHeight - 4 });
    act(() => void vi.advanceTimersByTime(100));
    expect(scrollBy).toHaveBeenCalled();
    expect(scrollBy.mock.calls.every(([, y]) => y > 0)).toBe(true);

    fireEvent.pointerUp(document.body, { pointerId: 1 });
    scrollBy.mockClear();
    act(() => void vi.advanceTimersByTime(100));
    expect(scrollBy).not.toHaveBeenCalled();
  });

  it('cancels a running long press when the list goes away', () => {
    const { unmount } = render(<Fruits onReorder={vi.fn()} />);
    fireEvent.pointerDown(handleOf('plum'), { pointerId: 1 });
    expect(vi.getTimerCount()).toBe(1);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
