import { fireEvent } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { renderWithCatalog } from '../testCatalog';

import { factClaim } from '../factClaimFixture';
import { buildMarks } from './marks';
import { ResumePreview } from './ResumePreview';
import type { DocumentLanguage, ResumeDiff, ResumeDocument, ResumeSection } from '../bridge';

// The shown titles and dates themselves are held to the core's by render-rules.json and
// item-drawing.json; these draw whole documents in the templates.

const SECTIONS: ResumeSection[] = [
  {
    id: 'exp',
    type: 'experience',
    title: '工作经历',
    visible: true,
    items: [{ company: 'Jia Tech', title: 'Engineer', start: '2023.07', end: '至今' }],
  },
  {
    id: 'sk',
    type: 'skill',
    title: ' 专业技能 ',
    visible: true,
    items: [{ category: '后端', items: 'Go、Rust', level: '熟练' }],
  },
  {
    id: 'own',
    type: 'project',
    title: '开源项目',
    visible: true,
    items: [{ name: 'Kite', start: '2021年', end: '2022 春' }],
  },
];

function resume(templateId: string, language?: DocumentLanguage): ResumeDocument {
  return {
    id: 'r1',
    content: { profile: { name: 'Li Lei' }, sections: SECTIONS },
    layout: { templateId, sectionOrder: SECTIONS.map((section) => section.id) },
    theme: {},
    meta: { createdAt: '', updatedAt: '' },
    ...(language === undefined ? {} : { language }),
  };
}

const textsOf = (root: Element, selector: string) =>
  [...root.querySelectorAll(selector)].map((node) => node.textContent ?? '').sort();

/** The pages on screen, and the measuring area, which must draw the same texts. */
function drawn(document: ResumeDocument, marks = buildMarks([], null)) {
  const { container } = renderWithCatalog(
    <ResumePreview document={document} onEdit={() => {}} marks={marks} />,
  );
  const pages = [...container.querySelectorAll('#resume-print-root > .rv-page')];
  const measured = container.querySelector('.rv-measure-root > .rv-page')!;
  return { container, pages, measured };
}

describe('a resume drawn in its language', () => {
  it.each(['classic', 'banner', 'sidebar', 'twoColumn'])(
    'an English resume in "%s" shows English titles, dates and separators',
    (templateId) => {
      const { pages, measured } = drawn(resume(templateId, 'en'));
      for (const root of [...pages, measured]) expect(root.getAttribute('lang')).toBe('en');
      for (const root of [pages[0]!, measured]) {
        expect(textsOf(root, '.rv-section-title')).toEqual([
          'Skills',
          'Work Experience',
          '开源项目',
        ]);
        expect(textsOf(root, '.rv-dates')).toEqual(['2021 — 2022 春', 'Jul 2023 — Present']);
        expect(textsOf(root, '.rv-skills .rv-entry')).toEqual(['后端: Go、Rust (熟练)']);
      }
    },
  );

  it.each([undefined, 'zh-CN'] as const)(
    'a resume in %s draws everything as written',
    (language) => {
      const { pages } = drawn(resume('classic', language));
      const page = pages[0]!;
      expect(page.getAttribute('lang')).toBe('zh-CN');
      expect(textsOf(page, '.rv-section-title')).toEqual(
        [' 专业技能 ', '工作经历', '开源项目'].sort(),
      );
      expect(textsOf(page, '.rv-dates')).toEqual(['2021年 — 2022 春', '2023.07 — 至今']);
      expect(textsOf(page, '.rv-skills .rv-entry')).toEqual(['后端：Go、Rust（熟练）']);
    },
  );

  it('marks the whole shown date for a claim in its stored text, and edits the stored text', () => {
    const claim = factClaim({ kind: 'date', text: '2023', field: 'start', start: 0, end: 4 });
    const diff: ResumeDiff = {
      texts: [
        {
          sectionId: 'exp',
          item: 0,
          field: 'end',
          rewritten: false,
          spans: [
            { change: 'removed', text: '2024.01' },
            { change: 'inserted', text: '至今' },
          ],
        },
      ],
      removed: [],
      sections: [],
      orderChanged: false,
      template: null,
      theme: [],
      changes: 1,
    };
    const { container, pages } = drawn(resume('classic', 'en'), buildMarks([claim], diff));
    const page = pages[0]!;
    expect(textsOf(page, 'mark.rv-claim')).toEqual(['Jul 2023']);
    expect(textsOf(page, 'del.rv-removed')).toEqual(['Jan 2024']);
    expect(textsOf(page, 'ins.rv-inserted')).toEqual(['Present']);

    const start = [...page.querySelectorAll<HTMLElement>('.rv-editable')].find(
      (element) => element.textContent === 'Jul 2023',
    )!;
    fireEvent.click(start);
    expect(container.querySelector('.rv-editing')?.textContent).toBe('2023.07');
  });
});
