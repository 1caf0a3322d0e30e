import { fireEvent } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { renderWithCatalog } from '../testCatalog';

import { ResumePreview } from './ResumePreview';
import type { EditTarget, ResumeDocument, ResumeSection } from '../bridge';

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
const bullet = (index: number, insert = false): EditTarget => ({
  kind: 'bullet',
  sectionId: 'w',
  item: 0,
  field: 'highlights',
  bullet: index,
  ...(insert ? { insert } : {}),
});

/** The preview with editing, and the edits it hands on. */
function editablePreview(templateId = 'classic') {
  const onEdit = vi.fn();
  const view = renderWithCatalog(
    <ResumePreview document={resumeWith([WORK], templateId)} onEdit={onEdit} />,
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
  return { view, onEdit, page, editor, edit };
}

describe('editing on the preview', () => {
  it.each(['classic', 'sidebar'])('commits the name with Enter as one edit (%s)', (templateId) => {
    const { onEdit, editor, edit } = editablePreview(templateId);
    fireEvent.keyDown(edit('张三', '李四'), { key: 'Enter' });
    expect(onEdit.mock.calls).toEqual([[{ kind: 'profile', field: 'name' }, '李四']]);
    expect(editor()).toBeNull();
  });

  it('cancels with Escape and commits when the field is left', () => {
    const { onEdit, edit } = editablePreview();
    fireEvent.keyDown(edit('工作经历', '实习'), { key: 'Escape' });
    expect(onEdit).not.toHaveBeenCalled();
    fireEvent.blur(edit('工作经历', '实习'));
    expect(onEdit.mock.calls).toEqual([[{ kind: 'sectionTitle', sectionId: 'w' }, '实习']]);
  });

  it('opens a new bullet after the one where Enter was pressed', () => {
    const { onEdit, page, editor, edit } = editablePreview();
    fireEvent.keyDown(edit('一', '一'), { key: 'Enter' });
    const bullets = [...page().querySelectorAll('.rv-bullets li')];
    expect(bullets.map((li) => li.textContent)).toEqual(['一', '', '三']);
    expect(bullets[1]!.querySelector('.rv-editing')).toBe(editor());

    editor()!.textContent = '二';
    fireEvent.keyDown(editor()!, { key: 'Enter' });
    // The unchanged first bullet goes too: the core finds nothing to change in it.
    expect(onEdit.mock.calls).toEqual([
      [bullet(0), '一'],
      [bullet(1, true), '二'],
    ]);
  });

  it('is plain text without an edit handler and in the measuring area', () => {
    const { container } = renderWithCatalog(<ResumePreview document={resumeWith([WORK])} />);
    expect(container.querySelector('.rv-editable')).toBeNull();
    const { view } = editablePreview();
    expect(view.container.querySelector('.rv-measure-root .rv-editable')).toBeNull();
  });
});
