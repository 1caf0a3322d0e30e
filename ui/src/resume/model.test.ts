import { describe, expect, it } from 'vitest';

import { testCatalog } from '../testCatalog';
import { accentMix } from './color';
import { isCompactSection, resumeFontStack } from './model';

// visibleSections and normalizeCustomItem run over the cases shared with the core:
// renderRules.test.ts.

describe('isCompactSection', () => {
  it.each([
    ['skill', true],
    ['language', true],
    ['interest', true],
    ['certificate', true],
    ['award', false],
    ['custom', false],
  ])('%s → %s', (type, compact) =>
    expect(isCompactSection(type, testCatalog.compactSectionTypes)).toBe(compact),
  );
});

describe('accentMix', () => {
  it('blends the accent into #cccccc channel by channel', () => {
    // 30 % of (58, 110, 165) plus 70 % of 204.
    expect(accentMix('#3a6ea5', 30)).toBe('rgb(160, 176, 192)');
    expect(accentMix('#000000', 100)).toBe('rgb(0, 0, 0)');
  });
});

describe('resumeFontStack', () => {
  const [uming, mizuki, xihei, c24x] = testCatalog.fonts.map((font) => font.value);
  it.each([
    [uming, '"AR PL UMing CN", "AR PL UMing", UMing, "Kestrova UMing", serif'],
    [mizuki, '"Mizuki Gothic", "水木黑体", "WenQuanYi Micro Hei", sans-serif'],
    [xihei, '"LXGW XiHei CL", "霞鹜晰黑", "WenQuanYi Micro Hei", sans-serif'],
    [c24x, '"C24X CN", "粗柳仿新24X", "Kestrova UMing", serif'],
    // A list from elsewhere without a generic family is left as it is, and so is one whose
    // generic family has no stand-in, or that names its stand-in already.
    ['"Some Face"', '"Some Face"'],
    ['"Some Face", monospace', '"Some Face", monospace'],
    ['"Some Face", "Kestrova UMing", serif', '"Some Face", "Kestrova UMing", serif'],
  ])('%s draws as %s', (value, stack) => {
    expect(resumeFontStack(value ?? '', testCatalog.standInFaces)).toBe(stack);
  });
});
