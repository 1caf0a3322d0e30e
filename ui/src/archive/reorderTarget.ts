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
