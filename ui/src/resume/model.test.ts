import { describe, expect, it } from 'vitest';

import { accentMix, parseHexColor } from './color';
import {
  fontOptions,
  isCompactSection,
  normalizeCustomItem,
  resumeFontStack,
  visibleSections,
} from './model';
import type { ResumeDocument, ResumeSection } from './types';

function documentWith(sections: Partial<ResumeSection>[], sectionOrder: string[]): ResumeDocument {
  return {
    id: 'r',
    content: {
      profile: {},
      sections: sections.map(
        (s) => ({ type: 'summary', title: '', visible: true, items: [], ...s }) as ResumeSection,
      ),
    },
    layout: { templateId: 'classic', sectionOrder },
    theme: {},
    meta: { createdAt: '', updatedAt: '' },
  };
}

describe('visibleSections', () => {
  it('follows the layout order, drops unknown and unlisted ids and hides only visible false', () => {
    const document = documentWith(
      [{ id: 'a' }, { id: 'b', visible: false }, { id: 'c', visible: undefined }, { id: 'd' }],
      ['c', 'x', 'b', 'a'],
    );
    expect(visibleSections(document).map((s) => s.id)).toEqual(['c', 'a']);
  });

  it('takes the section order of the content when the layout order is empty; a later twin wins', () => {
    const document = documentWith(
      [{ id: 'a', title: 'first' }, { id: 'b' }, { id: 'a', title: 'second' }],
      [],
    );
    expect(visibleSections(document).map((s) => `${s.id}${s.title}`)).toEqual([
      'asecond',
      'b',
      'asecond',
    ]);
  });
});

describe('isCompactSection', () => {
  it.each([
    ['skill', true],
    ['language', true],
    ['interest', true],
    ['certificate', true],
    ['award', false],
    ['custom', false],
  ])('%s → %s', (type, compact) => expect(isCompactSection(type)).toBe(compact));
});

describe('normalizeCustomItem', () => {
  it('splits bullet text into trimmed non-empty lines and turns scalars into text', () => {
    expect(normalizeCustomItem({ leftBold: 0, rightPlain: null, bullets: 'a\n\n  b  ' })).toEqual({
      leftBold: '0',
      bullets: ['a', 'b'],
    });
  });

  it('leaves out bullets that are empty or of another kind', () => {
    expect(normalizeCustomItem({ bullets: [] })).toEqual({});
    expect(normalizeCustomItem({ bullets: ['', 'x', 3] })).toEqual({ bullets: ['x', '3'] });
    expect(normalizeCustomItem({ bullets: 7 })).toEqual({});
  });
});

describe('parseHexColor', () => {
  it.each([
    ['#abc', { r: 170, g: 187, b: 204 }],
    ['  abc ', { r: 170, g: 187, b: 204 }],
    ['#3A6ea5', { r: 58, g: 110, b: 165 }],
    ['#abcd', { r: 0, g: 0, b: 0 }],
    ['red', { r: 0, g: 0, b: 0 }],
    ['##abc', { r: 0, g: 0, b: 0 }],
    ['', { r: 0, g: 0, b: 0 }],
  ])('%j', (text, rgb) => expect(parseHexColor(text)).toEqual(rgb));
});

describe('accentMix', () => {
  it('blends the accent into #cccccc channel by channel', () => {
    // 30 % of (58, 110, 165) plus 70 % of 204.
    expect(accentMix('#3a6ea5', 30)).toBe('rgb(160, 176, 192)');
    expect(accentMix('#000000', 100)).toBe('rgb(0, 0, 0)');
  });
});

describe('resumeFontStack', () => {
  it.each([
    [fontOptions[0].value, '"AR PL UMing CN", "AR PL UMing", UMing, "Kestrova UMing", serif'],
    [fontOptions[1].value, '"Mizuki Gothic", "水木黑体", "WenQuanYi Micro Hei", sans-serif'],
    [fontOptions[2].value, '"LXGW XiHei CL", "霞鹜晰黑", "WenQuanYi Micro Hei", sans-serif'],
    [fontOptions[3].value, '"C24X CN", "粗柳仿新24X", "Kestrova UMing", serif'],
    // A list from elsewhere without a generic family is left as it is.
    ['"Some Face"', '"Some Face"'],
  ])('%s draws as %s', (value, stack) => {
    expect(resumeFontStack(value)).toBe(stack);
  });
});
