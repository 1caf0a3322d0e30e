import { fireEvent } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { renderWithCatalog } from '../testCatalog';

import { renderInline } from './inline';
import { ItemView } from './ItemView';
import { ResumeHeader } from './ResumeHeader';
import { ResumePreview } from './ResumePreview';
import { ResumeSheet } from './ResumeSheet';
import type { ResumeDocument, ResumeSection } from '../bridge';

function resume(
  templateId: string,
  sections: ResumeSection[] = [],
  profile: Record<string, unknown> = {},
): ResumeDocument {
  return {
    id: 'r1',
    content: { profile, sections },
    layout: { templateId, sectionOrder: sections.map((section) => section.id) },
    theme: {},
    meta: { createdAt: '', updatedAt: '' },
  };
}

function links(container: HTMLElement) {
  return [...container.querySelectorAll('a')].map((a) => [a.textContent, a.getAttribute('href')]);
}

describe('renderInline', () => {
  it('turns each double-asterisk pair into a new-window link without referrer', () => {
    const { container } = renderWithCatalog(
      <p>{renderInline('博客**a.dev**与**HTTP://b.org **。')}</p>,
    );
    expect(container.textContent).toBe('博客a.dev与HTTP://b.org 。');
    expect(links(container)).toEqual([
      ['a.dev', 'https://a.dev'],
      ['HTTP://b.org ', 'HTTP://b.org'],
    ]);
    for (const a of container.querySelectorAll('a')) {
      expect(a.getAttribute('target')).toBe('_blank');
      expect(a.getAttribute('rel')).toBe('noreferrer noopener');
    }
  });

  it.each(['只有**一对', '空的****对', '*单星*'])('leaves %s literal', (text) => {
    const { container } = renderWithCatalog(<p>{renderInline(text)}</p>);
    expect(container.textContent).toBe(text);
    expect(container.querySelector('a')).toBeNull();
  });

  it('keeps a mailto target in body text', () => {
    const { container } = renderWithCatalog(<p>{renderInline('写信 **mailto:me@x.cn**')}</p>);
    expect(links(container)).toEqual([['mailto:me@x.cn', 'mailto:me@x.cn']]);
  });

  it('draws nothing for a missing text', () => {
    expect(renderInline(undefined)).toEqual([]);
  });
});

describe('ResumeHeader', () => {
  it('joins the non-empty contact fields in their fixed order', () => {
    const contactOf = (profile: Record<string, unknown>) =>
      renderWithCatalog(
        <ResumeHeader document={resume('classic', [], profile)} avatarPosition="right" />,
      ).container.querySelector('.rv-contact')?.textContent;
    // A no-break space before each dot: a wrapped line never starts with one.
    expect(contactOf({ city: '上海', email: 'a@b.c' })).toBe('a@b.c\u00a0· 上海');
    expect(
      contactOf({
        politicalStatus: '群众',
        birthday: '1990',
        gender: '女',
        phone: '1',
        city: '',
        email: 'e',
      }),
    ).toBe('1\u00a0· e\u00a0· 女\u00a0· 1990\u00a0· 群众');
    expect(contactOf({})).toBe('');
  });

  it('shows 姓名 without a name and makes profile links https unless already web links', () => {
    // A label without an address targets "https://", which is no address: it shows as text.
    const document = resume('classic', [], {
      email: 'a@b.c',
      links: [
        { label: '主页', url: '' },
        { label: '', url: 'mailto:me@x.cn' },
        { label: '', url: 'HTTPS://git.x' },
        { label: '', url: '' },
      ],
    });
    const { container } = renderWithCatalog(
      <ResumeHeader document={document} avatarPosition="right" />,
    );
    expect(container.querySelector('.rv-name')?.textContent).toBe('姓名');
    expect(container.querySelector('.rv-contact')?.textContent).toBe('a@b.c');
    expect(container.querySelector('.rv-links')?.firstChild?.textContent).toBe('主页');
    expect(links(container)).toEqual([
      ['mailto:me@x.cn', 'https://mailto:me@x.cn'],
      ['HTTPS://git.x', 'HTTPS://git.x'],
    ]);
  });

  it.each([
    ['left', 0],
    ['top', 0],
    ['right', 2],
  ] as const)('puts the avatar %s', (position, index) => {
    const document = { ...resume('classic'), avatarDataUrl: 'data:image/jpeg;base64,AA==' };
    const { container } = renderWithCatalog(
      <ResumeHeader document={document} avatarPosition={position} />,
    );
    const header = container.querySelector('header')!;
    expect(header.className).toBe(`rv-header rv-header-avatar-${position}`);
    const avatar = header.querySelector('.rv-avatar')!;
    const inText = position === 'top';
    expect(avatar.parentElement?.className).toBe(inText ? 'rv-header-text' : header.className);
    expect([...header.querySelectorAll('img, .rv-name, .rv-contact')].indexOf(avatar)).toBe(index);
  });
});

describe('ItemView', () => {
  const textOfItem = (type: string, item: Record<string, unknown>) =>
    renderWithCatalog(<ItemView type={type} item={item} at={{ sectionId: 's', item: 0 }} />)
      .container.textContent;

  it.each([
    ['experience', { company: 'A', title: '' }, 'A —'],
    ['experience', { company: 'A', title: 'B', start: '2020', end: '至今' }, 'A · B2020 — 至今'],
    ['education', { school: 'S', degree: '', major: 'M' }, 'S — M'],
    ['skill', { category: '', items: 'C++' }, 'C++'],
    ['skill', { category: '语言', items: 'Go' }, '语言：Go'],
    ['skill', { category: '语言', items: 'Go、Rust', level: '熟练' }, '语言：Go、Rust（熟练）'],
    ['skill', { category: '语言', items: '', level: '熟练' }, '语言：熟练'],
    ['language', { language: '英语' }, '英语 — '],
    ['publication', { title: 'T', venue: 'V', url: 'u' }, 'TV · '],
    ['interest', { name: '跑步', description: '' }, '跑步'],
    ['unknown', { leftBold: 'L', rightPlain: 'R', bullets: 'x\ny' }, 'LRxy'],
  ])('%s %j', (type, item, text) => {
    expect(textOfItem(type, item)?.trim()).toBe(text.trim());
  });
});

/** Every measured block reports `blockHeight`, the header `headerHeight`; jsdom lays out nothing. */
function stubMeasurements(blockHeight: number, headerHeight: number) {
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (
    this: HTMLElement,
  ) {
    const height =
      this.dataset['packBlock'] !== undefined
        ? blockHeight
        : this.dataset['packHeader'] !== undefined
          ? headerHeight
          : 0;
    return { height } as DOMRect;
  });
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('ResumePreview', () => {
  const experience: ResumeSection = {
    id: 'exp',
    type: 'experience',
    title: '经历',
    visible: true,
    items: [{ company: '甲' }, { company: '乙' }, { company: '丙' }],
  };
  const skills: ResumeSection = {
    id: 'sk',
    type: 'skill',
    title: '技能',
    visible: true,
    items: [{ items: 'TS' }],
  };

  it('repeats a continued section title and shows the header on the first page only', () => {
    stubMeasurements(400, 200); // capacity 1123: header + 2 blocks, then 1 block
    const { container } = renderWithCatalog(
      <ResumePreview document={resume('classic', [experience])} />,
    );
    const pages = container.querySelectorAll('#resume-print-root > .rv-page');
    expect(pages).toHaveLength(2);
    expect([...pages].map((page) => page.querySelectorAll('.rv-header').length)).toEqual([1, 0]);
    expect([...pages].map((page) => page.querySelector('.rv-section-title')?.textContent)).toEqual([
      '经历',
      '经历',
    ]);
    expect(pages[1]!.textContent).toContain('丙');
    expect(container.querySelector('.rv-measure-root')?.getAttribute('aria-hidden')).toBe('true');
  });

  it('repeats the rail with header and side sections on every page of "sidebar"', () => {
    stubMeasurements(500, 200); // the header is reserved on each page: one item per page
    const document = resume('sidebar', [experience, skills], { name: '张三' });
    const { container } = renderWithCatalog(<ResumePreview document={document} />);
    const pages = container.querySelectorAll('#resume-print-root > .rv-page');
    expect(pages).toHaveLength(3);
    for (const page of pages) {
      const rail = page.querySelector('.rv-sidebar-layout > aside.rv-rail')!;
      expect(rail.querySelector('.rv-name')?.textContent).toBe('张三');
      expect(rail.querySelector('.rv-section[data-type="skill"]')).not.toBeNull();
      expect(page.querySelectorAll('.rv-main .rv-entry')).toHaveLength(1);
    }
  });

  // A blank item once drew a lone "—" (its empty date range) on the page and in the PDF.
  it('leaves out the items the core finds blank, and edits the rest where they are stored', () => {
    const blank = { company: '', title: '', start: '', end: '', highlights: [] };
    const work: ResumeSection = {
      ...experience,
      items: [{ company: '甲', start: '2020', end: '2021' }, blank, { company: '乙' }],
    };
    const languages: ResumeSection = {
      id: 'lang',
      type: 'language',
      title: '语言',
      visible: true,
      items: [{ language: '\u3000', level: ' ' }],
    };
    const onEdit = vi.fn();
    const { container } = renderWithCatalog(
      <ResumePreview
        document={resume('classic', [work, languages])}
        blankItems={[
          { sectionId: 'exp', items: [1] },
          { sectionId: 'lang', items: [0] },
        ]}
        onEdit={onEdit}
      />,
    );
    const page = container.querySelector('#resume-print-root > .rv-page')!;
    const entries = [...page.querySelectorAll('.rv-section[data-type="experience"] .rv-entry')];
    expect(entries.map((entry) => entry.textContent?.trim())).toEqual(['甲2020 — 2021', '乙 —']);
    // A section of blank items shows as an empty one does: its title alone.
    const language = page.querySelector('.rv-section[data-type="language"]')!;
    expect(language.textContent).toBe('语言');
    // The measuring area packs what the pages draw.
    const measured = container.querySelector('.rv-measure-root')!;
    expect(measured.querySelectorAll('.rv-section[data-type="experience"] .rv-entry')).toHaveLength(
      2,
    );

    const second = [...page.querySelectorAll<HTMLElement>('.rv-editable')].find(
      (element) => element.textContent === '乙',
    )!;
    fireEvent.click(second);
    const editor = page.querySelector<HTMLElement>('.rv-editing')!;
    editor.textContent = '丙';
    fireEvent.keyDown(editor, { key: 'Enter' });
    expect(onEdit.mock.calls).toEqual([
      [{ kind: 'itemField', sectionId: work.id, item: 2, field: 'company' }, '丙'],
    ]);
  });

  it('shows one page with the header alone when no section is visible', () => {
    const document = resume('banner', [{ ...experience, visible: false }]);
    const { container } = renderWithCatalog(<ResumePreview document={document} />);
    const pages = container.querySelectorAll('#resume-print-root > .rv-page');
    expect(pages).toHaveLength(1);
    expect(pages[0]!.querySelector('.rv-banner > .rv-header-avatar-left')).not.toBeNull();
    expect(pages[0]!.querySelector('.rv-section')).toBeNull();
  });
});

describe('ResumeSheet', () => {
  it('draws an unknown template like "classic" under its own class', () => {
    const { container } = renderWithCatalog(
      <ResumeSheet document={resume('poster')} pageIndex={0} groups={[]} />,
    );
    const page = container.querySelector('.rv-page')!;
    expect(page.className).toBe('rv-page rv-template-poster');
    expect(page.querySelector('.rv-classic > .rv-header-avatar-right')).not.toBeNull();
  });

  it('puts the header and side groups into the aside of "twoColumn"', () => {
    const group = {
      section: { id: 's', type: 'language', title: '语言', visible: true, items: [] },
      items: [{ language: '英语', level: 'C1' }],
    };
    const { container } = renderWithCatalog(
      <ResumeSheet document={resume('twoColumn')} pageIndex={1} groups={[]} sideGroups={[group]} />,
    );
    const aside = container.querySelector('.rv-two-col > .rv-two-cols > aside')!;
    expect(aside.querySelector('.rv-header-avatar-top')).not.toBeNull();
    expect(aside.querySelector('ul.rv-simple-list > li')?.textContent).toBe('英语 — C1');
  });
});
