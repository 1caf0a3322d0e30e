import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { ResumeDocument, ResumeSection } from '../bridge';
import { renderWithCatalog } from '../testCatalog';
import { ResumePreview } from './ResumePreview';

// The blocks whose height the preview read from the measuring area, in order.
let measuredBlocks: string[] = [];

/**
 * jsdom lays out nothing: a block is 300 px tall per line of its text (lines parted by "|"),
 * the header 100 px, and every block read is recorded.
 */
beforeEach(() => {
  measuredBlocks = [];
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (
    this: HTMLElement,
  ) {
    const block = this.dataset['packBlock'];
    if (block === undefined)
      return { height: this.dataset['packHeader'] === '' ? 100 : 0 } as DOMRect;
    measuredBlocks.push(block);
    const lines = (this.textContent ?? '').split('|').length;
    return { height: 300 * lines } as DOMRect;
  });
});

afterEach(() => {
  vi.restoreAllMocks();
});

const experience = (companies: Record<string, unknown>[]): ResumeSection => ({
  id: 'exp',
  type: 'experience',
  title: '经历',
  visible: true,
  items: companies,
});

function resume(section: ResumeSection, theme: Record<string, unknown> = {}): ResumeDocument {
  return {
    id: 'r1',
    content: { profile: { name: '张三' }, sections: [section] },
    layout: { templateId: 'classic', sectionOrder: [section.id] },
    theme,
    meta: { createdAt: '', updatedAt: '' },
  };
}

const pageTexts = (container: HTMLElement) =>
  [...container.querySelectorAll('#resume-print-root > .rv-page')].map((page) =>
    [...page.querySelectorAll('.rv-entry-head strong')].map((title) => title.textContent),
  );

describe('ResumePreview measuring', () => {
  const items = [{ company: '甲' }, { company: '乙' }, { company: '丙' }];

  it('measures only the blocks whose content changed, and repacks with the kept heights', () => {
    const { container, rerender } = renderWithCatalog(
      <ResumePreview document={resume(experience(items))} />,
    );
    expect(measuredBlocks).toEqual(['exp-0', 'exp-1', 'exp-2']);
    expect(pageTexts(container)).toEqual([['甲', '乙', '丙']]);

    // The second item grows to two lines' height: only it is measured, and the third item
    // moves to a second page (header 100 + 300 + 600 + 300 > 1123).
    measuredBlocks = [];
    const grown = [items[0]!, { company: '乙|二' }, items[2]!];
    rerender(<ResumePreview document={resume(experience(grown))} />);
    expect(measuredBlocks).toEqual(['exp-1']);
    expect(pageTexts(container)).toEqual([['甲', '乙|二'], ['丙']]);

    // Back to the first wording: every height is known, nothing is read.
    measuredBlocks = [];
    rerender(<ResumePreview document={resume(experience([...items]))} />);
    expect(measuredBlocks).toEqual([]);
    expect(pageTexts(container)).toEqual([['甲', '乙', '丙']]);
  });

  it.each([
    // Colours never move a line; sizes do.
    ['a colour', { accentColor: '#ff0000', textColor: '#333333' }, []],
    ['the body size', { bodySize: 13 }, ['exp-0', 'exp-1', 'exp-2']],
    ['the side margins', { pageMarginSideMm: 30 }, ['exp-0', 'exp-1', 'exp-2']],
  ])('after a change of %s measures %j', (_, theme, expected) => {
    const section = experience(items);
    const { rerender } = renderWithCatalog(<ResumePreview document={resume(section)} />);
    measuredBlocks = [];
    rerender(<ResumePreview document={resume(section, theme)} />);
    expect(measuredBlocks).toEqual(expected);
  });

  it('tells the page count once the pages are packed with measured heights', () => {
    const onPagesChange = vi.fn();
    renderWithCatalog(
      <ResumePreview
        document={resume(experience([{ company: '甲|一|壹' }, { company: '乙|二|贰' }]))}
        onPagesChange={onPagesChange}
      />,
    );
    expect(onPagesChange.mock.calls).toEqual([[2]]);
  });
});
