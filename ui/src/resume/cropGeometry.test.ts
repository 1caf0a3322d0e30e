import { describe, expect, it } from 'vitest';

import { clampOffset, fitContain, frameSide, sourceSquare } from './cropGeometry';

describe('fitContain', () => {
  it.each([
    // w, h, side → s, dw, dh, left, top
    [400, 200, 280, { s: 0.7, dw: 280, dh: 140, left: 0, top: 70 }],
    [100, 400, 280, { s: 0.7, dw: 70, dh: 280, left: 105, top: 0 }],
    [140, 140, 280, { s: 2, dw: 280, dh: 280, left: 0, top: 0 }],
  ])('fits %i × %i into %i', (w, h, side, expected) => {
    const fit = fitContain(w, h, side);
    for (const [key, value] of Object.entries(expected)) {
      expect(fit[key as keyof typeof fit]).toBeCloseTo(value, 9);
    }
  });
});

describe('the crop frame over a 400 × 200 picture', () => {
  const fit = fitContain(400, 200, 280);

  it('is 140 px at zoom 1 and moves 70 px sideways, not at all up or down', () => {
    expect(frameSide(fit, 1)).toBeCloseTo(140, 9);
    expect(clampOffset({ x: 500, y: 500 }, fit, 1)).toEqual({ x: 70, y: 0 });
    expect(clampOffset({ x: -500, y: -40 }, fit, 1)).toEqual({ x: -70, y: 0 });
    expect(clampOffset({ x: 30, y: 0 }, fit, 1)).toEqual({ x: 30, y: 0 });
  });

  it('is 70 px at zoom 2, and going back to zoom 1 pulls an offset of 100 back to 70', () => {
    expect(frameSide(fit, 2)).toBeCloseTo(70, 9);
    const atZoom2 = clampOffset({ x: 100, y: 20 }, fit, 2);
    expect(atZoom2).toEqual({ x: 100, y: 20 });
    expect(clampOffset(atZoom2, fit, 1)).toEqual({ x: 70, y: 0 });
  });

  it.each([
    // offset, zoom → source square (source pixels)
    [{ x: 0, y: 0 }, 1, { x: 100, y: 0, side: 200 }], // unmoved: the centre square
    [{ x: 70, y: 0 }, 1, { x: 200, y: 0, side: 200 }], // right edge
    [{ x: -70, y: 0 }, 1, { x: 0, y: 0, side: 200 }], // left edge
    [{ x: 0, y: 0 }, 2, { x: 150, y: 50, side: 100 }],
    [{ x: -105, y: -35 }, 2, { x: 0, y: 0, side: 100 }], // top-left corner at zoom 2
  ])('offset %j at zoom %i cuts %j', (offset, zoom, expected) => {
    const square = sourceSquare(fit, offset, zoom);
    expect(square.x).toBeCloseTo(expected.x, 9);
    expect(square.y).toBeCloseTo(expected.y, 9);
    expect(square.side).toBeCloseTo(expected.side, 9);
  });
});
