import { fireEvent } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { renderWithCatalog } from '../testCatalog';

import { patchForEdit } from './editing';
import type { EditTarget } from './editing';
import { ResumePreview } from './ResumePreview';
import type { ResumeDocument, ResumeSection } from '../bridge';

function resumeWith(sections: ResumeSection[], templateId = 'classic'): ResumeDocument {
  return {
    id: 'r1',
    content: {
      profile: { name: '张三', phone: '138', links: [{ label: '主页', url: 'a.dev' }] },
      sections,
    },
    layout: { templateId, sectionOrder: sections.map((section) => section.id) },
    theme: {},
    meta: { createdAt: '', updatedAt: '' },
  };
}

const WORK: ResumeSection = {
  id: 'w',
  type: 'experience',
  title: '工作经历',
  visible: true,
  items: [{ company: 'A 公司', title: '工程师', highlights: ['一', '', '三'] }],
};
const NOTES: ResumeSection = {
  id: 'c',
  type: 'custom',
  title: '其他',
  visible: true,
  items: [{ leftBold: '甲', bullets: '第一条\n\n  第二条 ' }],
};
const DOCUMENT = resumeWith([WORK, NOTES]);

const bullet = (index: number, insert = false): EditTarget => ({
  kind: 'bullet',
  sectionId: 'w',
  item: 0,
  field: 'highlights',
  bullet: index,
  ...(insert ? { insert } : {}),
});

describe('patchForEdit', () => {
  it.each<[string, EditTarget, string, unknown]>([
    [
      'a profile field',
      { kind: 'profile', field: 'name' },
      '李四',
      { op: 'set_profile', profile: { name: '李四' } },
    ],
    [
      'a link label keeps its address',
      { kind: 'link', index: 0, part: 'label' },
      '博客',
      { op: 'set_profile', profile: { links: [{ label: '博客', url: 'a.dev' }] } },
    ],
    [
      'a section title',
      { kind: 'sectionTitle', sectionId: 'w' },
      '实习',
      { op: 'replace_section', sectionId: 'w', section: { title: '实习' } },
    ],
    [
      'an item field',
      { kind: 'itemField', sectionId: 'w', item: 0, field: 'title' },
      '组长',
      {
        op: 'set_section_items',
        sectionId: 'w',
        items: [{ ...WORK.items[0], title: '组长' }],
      },
    ],
    [
      'a bullet in its stored place',
      bullet(2),
      '三改',
      {
        op: 'set_section_items',
        sectionId: 'w',
        items: [{ ...WORK.items[0], highlights: ['一', '', '三改'] }],
      },
    ],
    [
      'an emptied bullet goes away',
      bullet(0),
      '  ',
      {
        op: 'set_section_items',
        sectionId: 'w',
        items: [{ ...WORK.items[0], highlights: ['', '三'] }],
      },
    ],
    [
      'a new bullet goes in at its place',
      bullet(1, true),
      '二',
      {
        op: 'set_section_items',
        sectionId: 'w',
        items: [{ ...WORK.items[0], highlights: ['一', '二', '', '三'] }],
      },
    ],
    [
      'bullets written as lines become a list',
      { kind: 'bullet', sectionId: 'c', item: 0, field: 'bullets', bullet: 1 },
      '第二条改',
      {
        op: 'set_section_items',
        sectionId: 'c',
        items: [{ leftBold: '甲', bullets: ['第一条', '第二条改'] }],
      },
    ],
  ])('writes %s as one patch', (_, target, text, patch) => {
    expect(patchForEdit(DOCUMENT, target, text)).toEqual(patch);
  });

  it.each<[string, EditTarget, string]>([
    ['an unchanged name', { kind: 'profile', field: 'name' }, '张三'],
    ['an unchanged title', { kind: 'sectionTitle', sectionId: 'w' }, '工作经历'],
    ['an empty new bullet', bullet(1, true), ' '],
    ['an unchanged bullet', bullet(0), '一'],
    ['an item that is gone', { kind: 'itemField', sectionId: 'w', item: 5, field: 'title' }, 'x'],
  ])('makes no patch for %s', (_, target, text) => {
    expect(patchForEdit(DOCUMENT, target, text)).toBeNull();
  });
});

/** The preview with editing, and the patches it makes. */
function editablePreview(templateId = 'classic') {
  const onPatch = vi.fn();
  const view = renderWithCatalog(
    <ResumePreview document={resumeWith([WORK], templateId)} onPatch={onPatch} />,
  );
  const page = () => view.container.querySelector('#resume-print-root > .rv-page')!;
  const editor = () => page().querySelector<HTMLElement>('.rv-editing');
  /** Opens the text `shown` on the first page and types `text` over it. */
  const edit = (shown: string, text: string) => {
    const target = [...page().querySelectorAll<HTMLElement>('.rv-editable')].find(
      (element) => element.textContent === shown,
    );
    fireEvent.click(target!);
    editor()!.textContent = text;
    return editor()!;
  };
  return { view, onPatch, page, editor, edit };
}

describe('editing on the preview', () => {
  it.each(['classic', 'sidebar'])('commits the name with Enter as one patch (%s)', (templateId) => {
    const { onPatch, editor, edit } = editablePreview(templateId);
    fireEvent.keyDown(edit('张三', '李四'), { key: 'Enter' });
    expect(onPatch.mock.calls).toEqual([[{ op: 'set_profile', profile: { name: '李四' } }]]);
    expect(editor()).toBeNull();
  });

  it('cancels with Escape and commits when the field is left', () => {
    const { onPatch, edit } = editablePreview();
    fireEvent.keyDown(edit('工作经历', '实习'), { key: 'Escape' });
    expect(onPatch).not.toHaveBeenCalled();
    fireEvent.blur(edit('工作经历', '实习'));
    expect(onPatch.mock.calls).toEqual([
      [{ op: 'replace_section', sectionId: 'w', section: { title: '实习' } }],
    ]);
  });

  it('opens a new bullet after the one where Enter was pressed', () => {
    const { onPatch, page, editor, edit } = editablePreview();
    fireEvent.keyDown(edit('一', '一'), { key: 'Enter' });
    expect(onPatch).not.toHaveBeenCalled();
    const bullets = [...page().querySelectorAll('.rv-bullets li')];
    expect(bullets.map((li) => li.textContent)).toEqual(['一', '', '三']);
    expect(bullets[1]!.querySelector('.rv-editing')).toBe(editor());

    editor()!.textContent = '二';
    fireEvent.keyDown(editor()!, { key: 'Enter' });
    expect(onPatch.mock.calls).toEqual([
      [
        {
          op: 'set_section_items',
          sectionId: 'w',
          items: [{ ...WORK.items[0], highlights: ['一', '二', '', '三'] }],
        },
      ],
    ]);
  });

  it('is plain text without an edit handler and in the measuring area', () => {
    const { container } = renderWithCatalog(<ResumePreview document={resumeWith([WORK])} />);
    expect(container.querySelector('.rv-editable')).toBeNull();
    const { view } = editablePreview();
    expect(view.container.querySelector('.rv-measure-root .rv-editable')).toBeNull();
  });
});
