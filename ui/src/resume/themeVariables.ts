import type { CSSProperties } from 'react';

import { accentMix, colorOr } from './color';
import { resumeFontStack } from './model';
import type { Theme } from './types';

const DEFAULT_ACCENT = '#3a6ea5';

function numberOr(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

/** A margin in mm: the specific field, else the shared `pageMarginMm`, else 14. */
function marginMm(theme: Theme, specific: string): number {
  return numberOr(theme[specific], numberOr(theme['pageMarginMm'], 14));
}

/**
 * The custom properties every page element carries, read by resume.css. The two accent
 * mixes are precomputed since the web engine lacks color-mix(). Colours come from documents a
 * model or a file wrote, so only a real colour reaches CSS (a `url(…)` would load an address);
 * anything else is the default colour.
 */
export function themeVariables(theme: Theme): CSSProperties {
  const accent = colorOr(theme['accentColor'], DEFAULT_ACCENT);
  const variables: CSSProperties & Record<`--rv-${string}`, string> = {
    '--rv-font': resumeFontStack(
      textOr(theme['fontFamily'], '"AR PL UMing CN", "AR PL UMing", UMing, serif'),
    ),
    '--rv-name-size': `${numberOr(theme['nameSize'], 26)}px`,
    '--rv-heading-size': `${numberOr(theme['headingSize'], 13)}px`,
    '--rv-body-size': `${numberOr(theme['bodySize'], 11)}px`,
    '--rv-text': colorOr(theme['textColor'], '#1a1a1a'),
    '--rv-heading': colorOr(theme['headingColor'], '#111111'),
    '--rv-accent': accent,
    '--rv-block': colorOr(theme['blockColor'], '#e8eef5'),
    '--rv-bg': colorOr(theme['backgroundColor'], '#ffffff'),
    '--rv-margin-top': `${marginMm(theme, 'pageMarginTopMm')}mm`,
    '--rv-margin-side': `${marginMm(theme, 'pageMarginSideMm')}mm`,
    '--rv-letter-spacing': `${numberOr(theme['letterSpacingEm'], 0)}em`,
    '--rv-line-height': `${numberOr(theme['lineHeight'], 1.45)}`,
    '--rv-section-gap': `${numberOr(theme['sectionGapMm'], 3)}mm`,
    '--rv-avatar-size': `${numberOr(theme['avatarSizePx'], 72)}px`,
    '--rv-accent-mix-30': accentMix(accent, 30),
    '--rv-accent-mix-35': accentMix(accent, 35),
  };
  return variables;
}
