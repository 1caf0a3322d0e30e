/**
 * Geometry of the avatar crop stage: the picture letterboxed into a square stage and a square
 * frame over it, moved by an offset from the picture's centre, in stage pixels.
 */

/** A picture fitted whole into a square: its scale, displayed size and position. */
export interface Fit {
  s: number;
  dw: number;
  dh: number;
  left: number;
  top: number;
}

export interface Offset {
  x: number;
  y: number;
}

/** A square of the source picture, in source pixels. */
export interface SourceSquare {
  x: number;
  y: number;
  side: number;
}

/** Scales a w × h picture to fit whole into a square of side `side`, centred. */
export function fitContain(w: number, h: number, side: number): Fit {
  const s = Math.min(side / w, side / h);
  const dw = w * s;
  const dh = h * s;
  return { s, dw, dh, left: (side - dw) / 2, top: (side - dh) / 2 };
}

/** The frame's side: the picture's shorter displayed side, shrunk by the zoom. */
export function frameSide(fit: Fit, zoom: number): number {
  return Math.min(fit.dw, fit.dh) / zoom;
}

/** The offset moved back as little as needed to keep the frame inside the displayed picture. */
export function clampOffset(offset: Offset, fit: Fit, zoom: number): Offset {
  const side = frameSide(fit, zoom);
  const maxX = Math.max(0, fit.dw / 2 - side / 2);
  const maxY = Math.max(0, fit.dh / 2 - side / 2);
  // Without room to move the offset is plainly 0, never -0.
  const clamp = (value: number, max: number) =>
    max === 0 ? 0 : Math.min(max, Math.max(-max, value));
  return { x: clamp(offset.x, maxX), y: clamp(offset.y, maxY) };
}

/** The frame's top-left corner in stage pixels. */
export function frameCorner(fit: Fit, offset: Offset, zoom: number): Offset {
  const side = frameSide(fit, zoom);
  return {
    x: fit.left + fit.dw / 2 + offset.x - side / 2,
    y: fit.top + fit.dh / 2 + offset.y - side / 2,
  };
}

/** The part of the source picture that the frame covers. */
export function sourceSquare(fit: Fit, offset: Offset, zoom: number): SourceSquare {
  const corner = frameCorner(fit, offset, zoom);
  return {
    x: (corner.x - fit.left) / fit.s,
    y: (corner.y - fit.top) / fit.s,
    side: frameSide(fit, zoom) / fit.s,
  };
}
