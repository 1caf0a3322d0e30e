import { describe, expect, it } from 'vitest';

import { EDGE_ZONE_PX, edgeScrollStep, reorderTarget } from './reorderTarget';

// Three rows 50 px high that touch: 0–50, 50–100, 100–150.
const ROWS = [
  { top: 0, bottom: 50 },
  { top: 50, bottom: 100 },
  { top: 100, bottom: 150 },
];

describe('reorderTarget', () => {
  it.each([
    ['inside the dragged row', 25, 0, 0],
    ['inside a later row', 125, 0, 2],
    ['inside an earlier row', 10, 2, 0],
    ['on a top edge', 100, 0, 2],
    ['on the bottom edge of the last row', 150, 0, 2],
    ['on the top edge of the first row', 0, 2, 0],
    ['on a shared border: the later row wins', 50, 2, 1],
    ['above every row: stays', -1, 1, 1],
    ['below every row: stays', 151, 1, 1],
  ])('%s', (_, pointerY, dragIndex, expected) => {
    expect(reorderTarget(ROWS, pointerY, dragIndex)).toBe(expected);
  });

  it('skips the gaps between rows', () => {
    const spaced = [
      { top: 0, bottom: 40 },
      { top: 50, bottom: 90 },
    ];
    expect(reorderTarget(spaced, 45, 1)).toBe(1);
  });
});

describe('edgeScrollStep', () => {
  const HEIGHT = 800;
  it.each([
    ['in the middle of the window', 400, 0],
    ['just outside the top zone', EDGE_ZONE_PX, 0],
    ['just outside the bottom zone', HEIGHT - EDGE_ZONE_PX, 0],
    ['at the top edge: up, fastest', 0, -18],
    ['above the window: up, fastest', -30, -18],
    ['at the bottom edge: down, fastest', HEIGHT, 18],
  ])('%s', (_, pointerY, expected) => {
    expect(edgeScrollStep(pointerY, HEIGHT)).toBe(expected);
  });

  it('scrolls faster the nearer the pointer is to the edge', () => {
    const near = edgeScrollStep(HEIGHT - 5, HEIGHT);
    const far = edgeScrollStep(HEIGHT - EDGE_ZONE_PX + 5, HEIGHT);
    expect(near).toBeGreaterThan(far);
    expect(far).toBeGreaterThan(0);
    expect(edgeScrollStep(5, HEIGHT)).toBeLessThan(edgeScrollStep(EDGE_ZONE_PX - 5, HEIGHT));
  });
});
