import { memo, useCallback, useEffect, useRef, useState } from 'react';
import type {
  KeyboardEvent as ReactKeyboardEvent,
  PointerEvent as ReactPointerEvent,
  ReactNode,
} from 'react';

import { edgeScrollStep, reorderTarget } from './reorderTarget';
import type { RowBox } from './reorderTarget';

// Stands for a row not (yet) on screen: it contains no pointer position.
const NO_BOX: RowBox = { top: NaN, bottom: NaN };

/** A press on a handle, from the pointer going down until it is released or cancelled. */
interface Press {
  /** The position of the pressed row, following it as it is moved. */
  dragIndex: number;
  /** Whether the long press has completed, so that moves reorder. */
  dragging: boolean;
  /** The pointer's latest height in the window, for scrolling near its edges. */
  pointerY: number;
  timer: ReturnType<typeof setTimeout>;
  /** The frame of the edge scrolling, while the pointer is near the window's edge. */
  frame: number | null;
  stopListening: () => void;
}

interface ReorderListProps<T> {
  items: readonly T[];
  getKey: (item: T, index: number) => string;
  /** Called during the drag, each time the dragged row passes onto another position. */
  onReorder: (from: number, to: number) => void;
  /** `handle` is the element to place where a drag may start. */
  renderItem: (item: T, index: number, handle: ReactNode, dragging: boolean) => ReactNode;
  /** How long the handle must be held before the row follows the pointer. */
  longPressMs?: number;
}

/** What a row does with its handle and its element; the same functions for the list's life. */
interface RowActions {
  startPress: (index: number, event: ReactPointerEvent<HTMLElement>) => void;
  moveByKey: (index: number, event: ReactKeyboardEvent<HTMLElement>) => void;
  placeRow: (index: number, row: HTMLDivElement | null) => void;
  placeHandle: (index: number, handle: HTMLSpanElement | null) => void;
}

interface RowProps<T> {
  item: T;
  index: number;
  dragged: boolean;
  renderItem: ReorderListProps<T>['renderItem'];
  actions: RowActions;
}

/**
 * One row with its handle. Drawn again only when its item, place, drag mark or drawing
 * changes: typing into one row of a long list leaves the others alone.
 */
function Row<T>({ item, index, dragged, renderItem, actions }: RowProps<T>) {
  const handle = (
    <span
      ref={(element) => actions.placeHandle(index, element)}
      className="drag-handle"
      role="button"
      tabIndex={0}
      title="长按拖动"
      aria-keyshortcuts="Alt+ArrowUp Alt+ArrowDown"
      onPointerDown={(event) => actions.startPress(index, event)}
      onKeyDown={(event) => actions.moveByKey(index, event)}
    >
      ⋮⋮
    </span>
  );
  return (
    <div
      ref={(row) => actions.placeRow(index, row)}
      className={dragged ? 'reorder-row dragging' : 'reorder-row'}
    >
      {renderItem(item, index, handle, dragged)}
    </div>
  );
}

const MemoRow = memo(Row) as typeof Row;

/**
 * A list whose rows are reordered by holding a row's handle and dragging it (the window
 * scrolls while the pointer is near its top or bottom edge), or by Alt+↑ and Alt+↓ on a
 * focused handle. The long press keeps a quick tap or a scroll gesture on the handle from
 * moving anything.
 */
export function ReorderList<T>({
  items,
  getKey,
  onReorder,
  renderItem,
  longPressMs = 180,
}: ReorderListProps<T>) {
  const rows = useRef<(HTMLDivElement | null)[]>([]);
  const handles = useRef<(HTMLSpanElement | null)[]>([]);
  const press = useRef<Press | null>(null);
  // The position whose handle takes the focus once a keyboard move has been drawn.
  const focusAfterMove = useRef<number | null>(null);
  const [markedIndex, setMarkedIndex] = useState<number | null>(null);
  // The listeners of a press outlive the drawing that started it: they read the list from here.
  const latest = useRef({ count: items.length, onReorder });
  useEffect(() => {
    latest.current = { count: items.length, onReorder };
  });

  const endPress = useCallback(() => {
    const current = press.current;
    if (current === null) return;
    clearTimeout(current.timer);
    if (current.frame !== null) cancelAnimationFrame(current.frame);
    current.stopListening();
    press.current = null;
    setMarkedIndex(null);
  }, []);

  useEffect(() => endPress, [endPress]);

  // A moved row is drawn anew: its handle gets the focus back, so Alt+↓ can be repeated.
  useEffect(() => {
    const position = focusAfterMove.current;
    if (position === null) return;
    focusAfterMove.current = null;
    handles.current[position]?.focus();
  }, [items]);

  const dragTo = (pointerY: number) => {
    const current = press.current;
    if (current === null) return;
    current.pointerY = pointerY;
    if (!current.dragging) return;
    const { count, onReorder: reorder } = latest.current;
    const boxes = rows.current.slice(0, count).map((row) => row?.getBoundingClientRect() ?? NO_BOX);
    const to = reorderTarget(boxes, pointerY, current.dragIndex);
    if (to === current.dragIndex) return;
    reorder(current.dragIndex, to);
    current.dragIndex = to;
    setMarkedIndex(to);
  };

  // While dragging, every frame scrolls the window when the pointer is near its edge, and
  // the row follows to wherever the pointer now is.
  const scrollNearEdges = () => {
    const current = press.current;
    if (current === null || !current.dragging) return;
    const step = edgeScrollStep(current.pointerY, window.innerHeight);
    if (step !== 0) {
      window.scrollBy(0, step);
      dragTo(current.pointerY);
    }
    current.frame = requestAnimationFrame(scrollNearEdges);
  };

  const moveByKey = (index: number, event: ReactKeyboardEvent<HTMLElement>) => {
    if (!event.altKey || (event.key !== 'ArrowUp' && event.key !== 'ArrowDown')) return;
    event.preventDefault();
    event.stopPropagation();
    const to = event.key === 'ArrowUp' ? index - 1 : index + 1;
    if (to < 0 || to >= items.length) return;
    focusAfterMove.current = to;
    onReorder(index, to);
  };

  const startPress = (index: number, event: ReactPointerEvent<HTMLElement>) => {
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
    endPress();
    // The moves and the release are heard on the window: the capture alone would not do, as
    // the browser drops it when a reorder moves the captured handle within the page.
    const { pointerId } = event;
    const onMove = (moved: PointerEvent) => {
      if (moved.pointerId === pointerId) dragTo(moved.clientY);
    };
    const onEnd = (ended: PointerEvent) => {
      if (ended.pointerId === pointerId) endPress();
    };
    window.addEventListener('pointermove', onMove);
    window.addEventListener('pointerup', onEnd);
    window.addEventListener('pointercancel', onEnd);
    const current: Press = {
      dragIndex: index,
      dragging: false,
      pointerY: event.clientY,
      frame: null,
      timer: setTimeout(() => {
        current.dragging = true;
        setMarkedIndex(current.dragIndex);
        current.frame = requestAnimationFrame(scrollNearEdges);
      }, longPressMs),
      stopListening() {
        window.removeEventListener('pointermove', onMove);
        window.removeEventListener('pointerup', onEnd);
        window.removeEventListener('pointercancel', onEnd);
      },
    };
    press.current = current;
  };

  // The rows reach the handlers of this drawing through a ref, so theirs never change.
  const handlers = useRef({ startPress, moveByKey });
  useEffect(() => {
    handlers.current = { startPress, moveByKey };
  });
  const [actions] = useState<RowActions>(() => ({
    startPress: (index, event) => handlers.current.startPress(index, event),
    moveByKey: (index, event) => handlers.current.moveByKey(index, event),
    placeRow: (index, row) => {
      rows.current[index] = row;
    },
    placeHandle: (index, handle) => {
      handles.current[index] = handle;
    },
  }));

  return (
    <div className="reorder-list">
      {items.map((item, index) => (
        <MemoRow
          key={getKey(item, index)}
          item={item}
          index={index}
          dragged={index === markedIndex}
          renderItem={renderItem}
          actions={actions}
        />
      ))}
    </div>
  );
}
