/** Reading what the theme controls hold: colours for the native picker, numbers as typed. */

const HEX_COLOR = /^#[0-9a-fA-F]{6}$/;

/**
 * The value when it is "#" and exactly six hexadecimal digits, else "#000000": the only form a
 * native colour picker accepts, so any other (three digits, a colour name) starts it as black.
 */
export function normalizeHexColor(value: unknown): string {
  return typeof value === 'string' && HEX_COLOR.test(value) ? value : '#000000';
}

/** The larger of 0 and `value` when it is a finite number (not a numeric text), else `fallback`. */
export function clampNonNegative(value: unknown, fallback = 0): number {
  return typeof value === 'number' && Number.isFinite(value) ? Math.max(0, value) : fallback;
}

// Texts on the way to a number: the user is still typing, so they report nothing.
const UNFINISHED_NUMBERS = new Set(['', '-', '.', '-.']);

/** The finite number a typed text stands for, or null while it stands for none. */
export function readTypedNumber(text: string): number | null {
  if (UNFINISHED_NUMBERS.has(text) || text.trim() === '') return null;
  const number = Number(text);
  return Number.isFinite(number) ? number : null;
}

/** What a number field settles on when it is left: the typed number, never below 0, else 0. */
export function settleTypedNumber(text: string): number {
  return clampNonNegative(readTypedNumber(text) ?? Number.NaN, 0);
}
