import { describe, expect, it } from 'vitest';

import { normalizeHexColor, readTypedNumber, settleTypedNumber } from './themeInputs';

describe('normalizeHexColor', () => {
  it.each([
    ['#3a6ea5', '#3a6ea5'],
    ['#ABCDEF', '#ABCDEF'],
    ['#abc', '#000000'], // three digits are not taken
    ['3a6ea5', '#000000'], // no number sign
    ['#3a6ea50', '#000000'],
    ['#3a6ea5 ', '#000000'],
    ['red', '#000000'],
    ['#gggggg', '#000000'],
    ['', '#000000'],
    [null, '#000000'],
    [123456, '#000000'],
  ])('%j → %s', (value, expected) => {
    expect(normalizeHexColor(value)).toBe(expected);
  });
});

describe('typed numbers', () => {
  it.each([
    ['', null],
    ['-', null],
    ['.', null],
    ['-.', null],
    [' ', null],
    ['abc', null],
    ['1e400', null], // not finite
    ['-2', -2],
    ['0', 0],
    ['1.', 1],
    ['.5', 0.5],
    ['-0.25', -0.25],
    ['12', 12],
  ])('%j reads as %j while typed', (text, expected) => {
    expect(readTypedNumber(text)).toBe(expected);
  });

  it.each([
    ['-2', 0],
    ['', 0],
    ['-', 0],
    ['abc', 0],
    ['1.45', 1.45],
    ['7', 7],
  ])('%j settles on %j when the field is left', (text, expected) => {
    expect(settleTypedNumber(text)).toBe(expected);
  });
});
