import { describe, expect, it } from 'vitest';

import rules from '../../../tests/data/render-rules.json';
import { testCatalog } from '../testCatalog';
import { parseHexColor } from './color';
import { shownDate, shownSectionTitle } from './documentLanguage';
import { normalizeCustomItem, visibleSections } from './model';
import { clampNonNegative } from './themeInputs';
import type { ResumeDocument } from '../bridge';

// The renderer's own copies of core rules, over the table of cases the core's
// resume_render_rules_test.cpp (and the host's image_work_test.cpp) run too.

interface Case {
  name: string;
}

const named = <T extends Case>(cases: T[]) => cases.map((entry) => [entry.name, entry] as const);

describe('visibleSections', () => {
  it.each(named(rules.visibleSections as (Case & { document: unknown; expected: unknown })[]))(
    '%s',
    (_, { document, expected }) => {
      expect(visibleSections(document as ResumeDocument)).toEqual(expected);
    },
  );
});

describe('normalizeCustomItem', () => {
  it.each(named(rules.normalizeCustomItem as (Case & { item: unknown; expected: unknown })[]))(
    '%s',
    (_, { item, expected }) => {
      const before = structuredClone(item);
      expect(normalizeCustomItem(item)).toEqual(expected);
      expect(item).toEqual(before);
    },
  );
});

describe('clampNonNegative', () => {
  type ClampCase = Case & { value?: unknown; fallback?: number; expected: number };
  it.each(named(rules.clampNonNegative as ClampCase[]))('%s', (_, entry) => {
    // A case without "value" is a missing member: undefined here, null in the core.
    const clamped =
      entry.fallback === undefined
        ? clampNonNegative(entry.value)
        : clampNonNegative(entry.value, entry.fallback);
    expect(clamped).toBe(entry.expected);
  });
});

describe('parseHexColor', () => {
  type ColourCase = Case & { text: string; expected: { r: number; g: number; b: number } };
  it.each(named(rules.parseHexColor as ColourCase[]))('%s', (_, { text, expected }) => {
    expect(parseHexColor(text)).toEqual(expected);
  });
});

describe('shownSectionTitle', () => {
  type TitleCase = Case & { type: string; title: string; language: string; shown: string };
  it.each(named(rules.shownSectionTitle as TitleCase[]))(
    '%s',
    (_, { type, title, language, shown }) => {
      expect(shownSectionTitle(type, title, language, testCatalog.sectionKinds)).toBe(shown);
    },
  );
});

describe('shownDate', () => {
  type DateCase = Case & { text: string; language: string; shown: string };
  it.each(named(rules.shownDate as DateCase[]))('%s', (_, { text, language, shown }) => {
    expect(shownDate(text, language)).toBe(shown);
  });
});
