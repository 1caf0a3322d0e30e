export interface Rgb {
  r: number;
  g: number;
  b: number;
}

const BLACK: Rgb = { r: 0, g: 0, b: 0 };

/** Reads "#abc", "aabbcc" and the like; anything that is not such a colour gives black. */
export function parseHexColor(text: string): Rgb {
  let digits = text.trim();
  if (digits.startsWith('#')) digits = digits.slice(1);
  if (/^[0-9a-f]{3}$/i.test(digits)) digits = [...digits].map((digit) => digit + digit).join('');
  if (!/^[0-9a-f]{6}$/i.test(digits)) return BLACK;
  const byte = (at: number) => parseInt(digits.slice(at, at + 2), 16);
  return { r: byte(0), g: byte(2), b: byte(4) };
}

const MIX_BASE: Rgb = { r: 0xcc, g: 0xcc, b: 0xcc };

/**
 * `percent` of the accent over #cccccc, as an rgb() text. Computed here because the web
 * engine has no color-mix().
 */
export function accentMix(accent: string, percent: number): string {
  const colour = parseHexColor(accent);
  const mix = (channel: keyof Rgb) =>
    Math.round((colour[channel] * percent + MIX_BASE[channel] * (100 - percent)) / 100);
  return `rgb(${mix('r')}, ${mix('g')}, ${mix('b')})`;
}
