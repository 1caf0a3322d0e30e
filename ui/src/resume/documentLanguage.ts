import { createContext, useContext } from 'react';

import type { DocumentLanguage, SectionKind } from '../bridge';

// What the template writes itself follows the resume's language; the user's own texts are
// never altered, and the stored text is what editing opens. The core draws the exports by the
// same rules (tests/data/render-rules.json holds both sides to them).

/** A resume's language: "en" only when it says so exactly, else "zh-CN". */
export function documentLanguageOf(document: { language?: unknown }): DocumentLanguage {
  return languageOf(document.language);
}

function languageOf(value: unknown): DocumentLanguage {
  return value === 'en' ? 'en' : 'zh-CN';
}

/** The language of the page being drawn; set by each page (`PageElement`). */
export const DocumentLanguageContext = createContext<DocumentLanguage>('zh-CN');

export function useDocumentLanguage(): DocumentLanguage {
  return useContext(DocumentLanguageContext);
}

/**
 * A section's title as drawn: in English, a built-in kind's title that is still its Chinese
 * default shows that kind's English title; any other title is the user's and shows as written.
 */
export function shownSectionTitle(
  type: string,
  title: string,
  language: unknown,
  sectionKinds: readonly Pick<SectionKind, 'type' | 'title' | 'titleEn'>[],
): string {
  if (languageOf(language) !== 'en') return title;
  const kind = sectionKinds.find((entry) => entry.type === type);
  return kind !== undefined && kind.title === title.trim() ? kind.titleEn : title;
}

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const YEAR_AND_MONTH = [/^(\d{4})\s*[./-]\s*(\d{1,2})$/, /^(\d{4})\s*年\s*(\d{1,2})\s*月$/];
const YEAR_ALONE = /^(\d{4})\s*年$/;
const UNTIL_NOW = new Set(['至今', '现在', '今', '目前']);

function englishDate(text: string): string | null {
  if (UNTIL_NOW.has(text)) return 'Present';
  const year = YEAR_ALONE.exec(text);
  if (year !== null) return year[1]!;
  for (const pattern of YEAR_AND_MONTH) {
    const match = pattern.exec(text);
    const month = match === null ? undefined : MONTHS[Number(match[2]) - 1];
    if (month !== undefined) return `${month} ${match![1]}`;
  }
  return null;
}

/**
 * A date as drawn: in English, a year and month ("2023.07", "2023年7月", …) shows as "Jul 2023",
 * "2023年" as "2023" and "至今" (and its like) as "Present"; any other text as written.
 */
export function shownDate(text: string, language: unknown): string {
  if (languageOf(language) !== 'en') return text;
  return englishDate(text.trim()) ?? text;
}

/** The marks the template writes around a skill's texts. */
export interface SkillSeparators {
  afterCategory: string;
  levelOpen: string;
  levelClose: string;
}

const SKILL_SEPARATORS: Readonly<Record<DocumentLanguage, SkillSeparators>> = {
  'zh-CN': { afterCategory: '：', levelOpen: '（', levelClose: '）' },
  en: { afterCategory: ': ', levelOpen: ' (', levelClose: ')' },
};

export function skillSeparatorsOf(language: DocumentLanguage): SkillSeparators {
  return SKILL_SEPARATORS[language];
}
