import { fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import type { CoverLetter, FactClaim, ResumeDocument } from '../bridge';
import { renderWithCatalog } from '../testCatalog';
import { CoverLetterView } from './CoverLetterView';
import { buildMarks } from './marks';
import type { MarkLookup } from './marks';

const LETTER: CoverLetter = {
  recipient: { company: '星河科技', role: '数据分析师', person: '' },
  date: '2026年3月1日',
  salutation: '尊敬的招聘负责人：',
  paragraphs: ['我是张三，应聘贵公司数据分析师一职。', '', '我在甲公司负责报表系统。'],
  closing: '此致\n敬礼',
  signature: '张三',
};

function resumeWith(letter: CoverLetter | null, templateId = 'banner'): ResumeDocument {
  return {
    id: 'r1',
    content: { profile: { name: '张三', phone: '13800000000' }, sections: [] },
    layout: { templateId, sectionOrder: [] },
    theme: {},
    meta: { createdAt: '', updatedAt: '' },
    coverLetter: letter,
  };
}

/** The letter view with its callbacks, and its first page. */
function letterView(letter: CoverLetter | null, marks: MarkLookup | null = null) {
  const props = { onEdit: vi.fn(), onWrite: vi.fn(), onShorten: vi.fn() };
  const view = renderWithCatalog(
    <CoverLetterView resume={resumeWith(letter)} marks={marks} busy={false} {...props} />,
  );
  const pages = () => [...view.container.querySelectorAll('#letter-print-root > .rv-page')];
  const editor = () => view.container.querySelector<HTMLElement>('.rv-editing');
  /** Opens the text `shown` on the pages and writes `text` over it. */
  const edit = (shown: string, text: string) => {
    const target = [
      ...view.container.querySelectorAll<HTMLElement>('#letter-print-root > .rv-page .rv-editable'),
    ].find((element) => element.textContent === shown);
    fireEvent.click(target!);
    editor()!.textContent = text;
    return editor()!;
  };
  return { ...props, view, pages, editor, edit };
}

/** A page's text as the print and the export check read it (editing aids left out). */
function printedText(page: Element): string {
  const copy = page.cloneNode(true) as Element;
  copy.querySelectorAll('[data-no-export]').forEach((aid) => aid.remove());
  return copy.textContent ?? '';
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('CoverLetterView', () => {
  it('offers "写求职信" without a letter, and draws no pages', () => {
    const { onWrite, pages } = letterView(null);
    fireEvent.click(screen.getByRole('button', { name: '写求职信' }));
    expect(onWrite).toHaveBeenCalledOnce();
    expect(pages()).toEqual([]);
  });

  it('draws the name block, then the letter texts in reading order, blank ones left out', () => {
    const { pages } = letterView(LETTER);
    expect(pages()).toHaveLength(1);
    expect(printedText(pages()[0]!)).toBe(
      [
        '张三',
        '13800000000',
        '星河科技',
        '数据分析师',
        '2026年3月1日',
        '尊敬的招聘负责人：',
        '我是张三，应聘贵公司数据分析师一职。',
        '我在甲公司负责报表系统。',
        '此致\n敬礼',
        '张三',
      ].join(''),
    );
  });

  it.each([
    ['星河科技', '银河科技', { kind: 'letter', field: 'recipient.company' }],
    ['尊敬的招聘负责人：', '王经理：', { kind: 'letter', field: 'salutation' }],
    // The third paragraph keeps its place in the letter past the blank second one.
    ['我在甲公司负责报表系统。', '我负责报表。', { kind: 'letterParagraph', index: 2 }],
  ])('an edit of "%s" goes out with its letter target', (shown, text, target) => {
    const { onEdit, edit } = letterView(LETTER);
    fireEvent.keyDown(edit(shown, text), { key: 'Enter' });
    expect(onEdit.mock.calls[0]).toEqual([target, text]);
  });

  it('writes an empty field from its placeholder, which never prints', () => {
    const { onEdit, pages, edit } = letterView(LETTER);
    expect(pages()[0]!.textContent).toContain('收信人（可选）');
    expect(printedText(pages()[0]!)).not.toContain('收信人');
    fireEvent.blur(edit('收信人（可选）', '李经理'));
    expect(onEdit.mock.calls).toEqual([[{ kind: 'letter', field: 'recipient.person' }, '李经理']]);
  });

  it('adds a paragraph after the last, and Enter in a paragraph opens the next one', () => {
    const { onEdit, editor, edit } = letterView(LETTER);
    fireEvent.click(screen.getByRole('button', { name: '添加段落' }));
    editor()!.textContent = '期待面谈。';
    fireEvent.keyDown(editor()!, { key: 'Enter' });
    expect(onEdit.mock.calls).toEqual([
      [{ kind: 'letterParagraph', index: 3, insert: true }, '期待面谈。'],
    ]);

    onEdit.mockClear();
    fireEvent.keyDown(edit('我是张三，应聘贵公司数据分析师一职。', '我是张三。'), { key: 'Enter' });
    // The new paragraph opens right after the edited one, before the blank second.
    expect(editor()!.closest('[data-no-export]')).not.toBeNull();
    editor()!.textContent = '补充。';
    fireEvent.keyDown(editor()!, { key: 'Enter' });
    expect(onEdit.mock.calls).toEqual([
      [{ kind: 'letterParagraph', index: 0 }, '我是张三。'],
      [{ kind: 'letterParagraph', index: 1, insert: true }, '补充。'],
    ]);
  });

  it('marks the claims the fact guard found in the letter', () => {
    const claim = (field: string, start: number, end: number): FactClaim => ({
      kind: 'organisation',
      text: '',
      sectionId: 'coverLetter',
      sectionTitle: '求职信',
      item: -1,
      field,
      context: '',
      start,
      end,
    });
    const { pages } = letterView(LETTER, buildMarks([claim('paragraphs[2]', 2, 5)], null));
    const marked = [...pages()[0]!.querySelectorAll('mark.rv-claim')].map((m) => m.textContent);
    expect(marked).toEqual(['甲公司']);
  });

  describe('a letter longer than one page', () => {
    // jsdom lays out nothing: every measured paragraph is 500 px tall, the rest nothing.
    const tallParagraphs = () =>
      vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (
        this: HTMLElement,
      ) {
        const block = this.dataset['packBlock'] ?? '';
        return { height: block.startsWith('paragraph-') ? 500 : 0 } as DOMRect;
      });

    it('is drawn on as many pages as it takes, with the notice and "缩短到一页"', () => {
      tallParagraphs();
      const { pages, onShorten } = letterView({ ...LETTER, paragraphs: ['一', '二', '三'] });
      expect(pages().map(printedText)).toEqual([
        expect.stringMatching(/一二$/),
        '三此致\n敬礼张三',
      ]);
      expect(screen.getByRole('status').textContent).toContain('求职信超过一页');
      fireEvent.click(screen.getByRole('button', { name: '缩短到一页' }));
      expect(onShorten).toHaveBeenCalledOnce();
    });

    it('offers nothing while the letter fits', () => {
      tallParagraphs();
      letterView({ ...LETTER, paragraphs: ['一'] });
      expect(screen.queryByText('求职信超过一页')).toBeNull();
      expect(screen.queryByRole('button', { name: '缩短到一页' })).toBeNull();
    });
  });
});
