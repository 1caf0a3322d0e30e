import type { CSSProperties } from 'react';

import type { Catalog, Theme } from '../bridge';
import { accentMix, colorOr } from './color';
import { resumeFontStack } from './model';

function numberOr(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

/**
 * The custom properties every page element carries, read by resume.css. A member the theme
 * lacks (or holds in another form) draws as the catalogue's default theme has it. The two
 * accent mixes are precomputed since the web engine lacks color-mix(). Colours come from
 * documents a model or a file wrote, so only a real colour reaches CSS (a `url(…)` would load
 * an address); anything else is the default colour.
 */
export function themeVariables(
  theme: Theme,
  { defaultTheme, standInFaces }: Pick<Catalog, 'defaultTheme' | 'standInFaces'>,
): CSSProperties {
  const number = (key: string) => numberOr(theme[key], numberOr(defaultTheme[key], 0));
  const colour = (key: string) => colorOr(theme[key], textOr(defaultTheme[key], ''));
  // A margin in mm: the specific member, else the shared `pageMarginMm`.
  const marginMm = (specific: string) => numberOr(theme[specific], number('pageMarginMm'));
  const accent = colour('accentColor');
  const variables: CSSProperties & Record<`--rv-${string}`, string> = {
    '--rv-font': resumeFontStack(
      textOr(theme['fontFamily'], textOr(defaultTheme['fontFamily'], '')),
      standInFaces,
    ),
    '--rv-name-size': `${number('nameSize')}px`,
    '--rv-heading-size': `${number('headingSize')}px`,
    '--rv-body-size': `${number('bodySize')}px`,
    '--rv-text': colour('textColor'),
    '--rv-heading': colour('headingColor'),
    '--rv-accent': accent,
    '--rv-block': colour('blockColor'),
    '--rv-bg': colour('backgroundColor'),
    '--rv-margin-top': `${marginMm('pageMarginTopMm')}mm`,
    '--rv-margin-side': `${marginMm('pageMarginSideMm')}mm`,
    '--rv-letter-spacing': `${number('letterSpacingEm')}em`,
    '--rv-line-height': `${number('lineHeight')}`,
    '--rv-section-gap': `${number('sectionGapMm')}mm`,
    '--rv-avatar-size': `${number('avatarSizePx')}px`,
    '--rv-accent-mix-30': accentMix(accent, 30),
    '--rv-accent-mix-35': accentMix(accent, 35),
  };
  return variables;
}

// The variables that only colour a page. Colours reach CSS only when valid, so a border
// drawn in one keeps its width: none of these can move a line.
const COLOUR_VARIABLES: ReadonlySet<string> = new Set([
  '--rv-text',
  '--rv-heading',
  '--rv-accent',
  '--rv-block',
  '--rv-bg',
  '--rv-accent-mix-30',
  '--rv-accent-mix-35',
]);

/**
 * A text that changes exactly when the page's layout may: the template and every variable
 * but the colours (sizes, spacing, margins, the font). Measurements are kept under it, so
 * a new colour measures nothing again.
 */
export function layoutKeyOf(
  templateId: string,
  theme: Theme,
  catalog: Pick<Catalog, 'defaultTheme' | 'standInFaces'>,
): string {
  const sizes = Object.entries(themeVariables(theme, catalog)).filter(
    ([name]) => !COLOUR_VARIABLES.has(name),
  );
  return JSON.stringify([templateId, sizes]);
}
