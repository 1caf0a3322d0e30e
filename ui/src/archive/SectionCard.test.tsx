import { fireEvent, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { renderWithCatalog } from '../testCatalog';
import type { ArchiveEditor } from './archiveEditor';
import { SectionCard } from './SectionCard';
import type { ArchiveSection } from '../bridge';

function section(items: Record<string, unknown>[]): ArchiveSection {
  return { id: 'w', type: 'experience', title: '工作经历', items };
}

describe('SectionCard', () => {
  // The focus used to stay on "+", and the user had to reach for the new item's field.
  it('gives the focus to the first field of the item "添加条目" adds, once it has arrived', () => {
    const card = (items: Record<string, unknown>[]) => (
      <SectionCard
        section={section(items)}
        handle={null}
        collapsed={false}
        onToggleCollapsed={() => undefined}
        editor={editor}
      />
    );
    const edits: unknown[] = [];
    const editor: ArchiveEditor = {
      commit: (edit) => {
        edits.push(edit);
        return Promise.resolve();
      },
      apply: (edit) => edits.push(edit),
    };
    const { rerender } = renderWithCatalog(card([{ company: '甲' }]));
    const add = screen.getByRole('button', { name: '添加条目' });
    add.focus();
    fireEvent.click(add);
    expect(edits).toEqual([{ kind: 'addItem', sectionId: 'w' }]);
    expect(document.activeElement).toBe(add);

    rerender(card([{ company: '甲' }, { company: '' }]));
    const secondItem = document.querySelectorAll('.item-block')[1];
    expect(secondItem?.contains(document.activeElement)).toBe(true);
    expect(document.activeElement?.tagName).toMatch(/INPUT|TEXTAREA/);
  });
});
