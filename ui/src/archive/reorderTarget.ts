/** A row's vertical extent on screen. */
export interface RowBox {
  top: number;
  bottom: number;
}

/**
 * Where a dragged row should go for a pointer at `pointerY`: the last row whose box contains
 * it (top and bottom inclusive, so at a shared border the later row wins), or `dragIndex`
 * when the pointer is over no row.
 */
export function reorderTarget(boxes: readonly RowBox[], pointerY: number, dragIndex: number) {
  let target = dragIndex;
  boxes.forEach((box, index) => {
    if (pointerY >= box.top && pointerY <= box.bottom) target = index;
  });
  return target;
}

/** How close to the window's top or bottom edge a dragged row makes the page scroll. */
export const EDGE_ZONE_PX = 64;
const MAX_SCROLL_STEP_PX = 18;

/**
 * How far to scroll the window in one frame for a drag pointer at `pointerY` in a window
 * `viewportHeight` high: up near the top, down near the bottom, faster the nearer the edge,
 * 0 elsewhere.
 */
export function edgeScrollStep(pointerY: number, viewportHeight: number): number {
  const depth = (distance: number) =>
    Math.ceil(
      (Math.min(EDGE_ZONE_PX, EDGE_ZONE_PX - distance) / EDGE_ZONE_PX) * MAX_SCROLL_STEP_PX,
    );
  if (pointerY < EDGE_ZONE_PX) return -depth(Math.max(0, pointerY));
  const fromBottom = viewportHeight - pointerY;
  if (fromBottom < EDGE_ZONE_PX) return depth(Math.max(0, fromBottom));
  return 0;
}
