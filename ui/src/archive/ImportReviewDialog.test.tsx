import { fireEvent, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import type { ImportReview } from '../bridge';
import { renderWithCatalog } from '../testCatalog';
import { ImportReviewDialog } from './ImportReviewDialog';

const entry = (id: string, title: string, detail = '', field = '') => ({
  id,
  field,
  title,
  detail,
});

const review: ImportReview = {
  groups: [
    {
      kind: 'profile',
      title: '',
      sectionType: '',
      newSectionId: '',
      entries: [entry('profile:email', 'lin@x.com', '', 'email')],
    },
    {
      kind: 'links',
      title: '',
      sectionType: '',
      newSectionId: '',
      entries: [entry('link:1', 'GitHub', 'g.com')],
    },
    {
      kind: 'section',
      title: '工作经历',
      sectionType: 'experience',
      newSectionId: '',
      entries: [entry('item:1:0', '字节', '工程师 · 2022.07'), entry('item:1:1', '阿里', '实习')],
    },
    {
      kind: 'section',
      title: '论文',
      sectionType: 'publication',
      newSectionId: 'section:4',
      entries: [entry('item:4:0', 'P1', 'ICSE'), entry('item:5:0', 'P2')],
    },
    // A new section that brings no item: its own box.
    {
      kind: 'section',
      title: '开源',
      sectionType: 'custom',
      newSectionId: 'section:3',
      entries: [],
    },
  ],
  notImported: [
    { field: 'name', current: '林晓雯', imported: 'Lin' },
    { field: 'email', current: 'lin@old.com', imported: 'lin@x.com' },
  ],
};

const everyId = [
  'profile:email',
  'link:1',
  'item:1:0',
  'item:1:1',
  'item:4:0',
  'item:5:0',
  'section:3',
  'section:4',
];

function renderDialog(mode: 'merge' | 'new', backLabel = '返回') {
  const onConfirm = vi.fn<(accepted: string[]) => void>();
  const onBack = vi.fn();
  // The profile fields' labels come from the core's catalogue.
  renderWithCatalog(
    <ImportReviewDialog
      review={review}
      mode={mode}
      backLabel={backLabel}
      onConfirm={onConfirm}
      onBack={onBack}
    />,
  );
  const dialog = screen.getByRole('dialog');
  const confirmed = () => [...(onConfirm.mock.calls[0]?.[0] ?? [])].sort();
  return { dialog, onConfirm, onBack, confirmed };
}

const box = (dialog: HTMLElement, name: string) =>
  within(dialog).getByRole<HTMLInputElement>('checkbox', { name: new RegExp(name) });

describe('ImportReviewDialog', () => {
  it('lists every entry under its group, all checked, with the counts, and takes focus', () => {
    const { dialog } = renderDialog('merge');

    expect(dialog.getAttribute('aria-labelledby')).not.toBeNull();
    expect(screen.getByRole('dialog', { name: '合并导入内容' })).toBe(dialog);
    const headings = within(dialog).getAllByRole('heading', { level: 3 });
    expect(headings.map((heading) => heading.parentElement!.textContent)).toEqual([
      '基本信息1/1',
      '链接1/1',
      '工作经历2/2',
      '论文新板块2/2',
      '开源新板块',
    ]);
    expect(within(dialog).getByText('邮箱')).toBeTruthy();
    expect(within(dialog).getByText('工程师 · 2022.07')).toBeTruthy();
    expect(within(dialog).getByText('空板块')).toBeTruthy();
    const boxes = within(dialog).getAllByRole<HTMLInputElement>('checkbox');
    expect(boxes.every((checkbox) => checkbox.checked)).toBe(true);
    expect(within(dialog).getByText('已选 7 / 7 项')).toBeTruthy();
    expect(document.activeElement).toBe(boxes[0]);
  });

  // The merge keeps the archive's own name and e-mail, and the review once did not say so.
  it('names the profile fields the merge does not take, with the values that stay', () => {
    const { dialog } = renderDialog('merge');
    const line = within(dialog).getByText(/^未导入：/);
    expect(line.textContent).toBe(
      '未导入：姓名（档案中已有「林晓雯」）、邮箱（档案中已有「lin@old.com」）',
    );
    expect(within(line).getByText(/^邮箱/).getAttribute('title')).toBe('导入内容中为「lin@x.com」');
  });

  it('confirms with every id when nothing was unchecked', () => {
    const { dialog, confirmed } = renderDialog('merge');
    fireEvent.click(within(dialog).getByRole('button', { name: '合并选中内容' }));
    expect(confirmed()).toEqual([...everyId].sort());
  });

  it.each([
    ['an item', ['字节'], ['item:1:0']],
    ['a profile field and a link', ['lin@x.com', 'GitHub'], ['profile:email', 'link:1']],
    // Some of a new section's items: the section still comes with the others.
    ['one item of a new section', ['P1'], ['item:4:0']],
    ['every item of a new section', ['P1', 'P2'], ['item:4:0', 'item:5:0', 'section:4']],
    ['a new section without items', ['全选「开源」'], ['section:3']],
  ])('leaves out %s once unchecked', (_, unchecked, leftOut) => {
    const { dialog, confirmed } = renderDialog('merge');
    unchecked.forEach((name) => fireEvent.click(box(dialog, name)));

    const boxes = everyId.filter((id) => id !== 'section:4');
    const chosen = boxes.filter((id) => !leftOut.includes(id)).length;
    expect(within(dialog).getByText(`已选 ${chosen} / 7 项`)).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: '合并选中内容' }));
    expect(confirmed()).toEqual(everyId.filter((id) => !leftOut.includes(id)).sort());
  });

  it("a group's box shows a partial choice as mixed and checks or unchecks the whole group", () => {
    const { dialog } = renderDialog('merge');
    const group = box(dialog, '全选「工作经历」');

    fireEvent.click(box(dialog, '阿里'));
    expect(group.indeterminate).toBe(true);
    expect(group.getAttribute('aria-checked')).toBe('mixed');
    expect(within(dialog).getByText('1/2')).toBeTruthy();

    fireEvent.click(group);
    expect(box(dialog, '阿里').checked).toBe(true);
    expect(group.indeterminate).toBe(false);

    fireEvent.click(group);
    expect(box(dialog, '字节').checked).toBe(false);
    expect(box(dialog, '阿里').checked).toBe(false);
    expect(within(dialog).getByText('0/2')).toBeTruthy();
  });

  it('cannot merge with nothing checked', () => {
    const { dialog, onConfirm } = renderDialog('merge');
    for (const name of ['基本信息', '链接', '工作经历', '论文', '开源']) {
      fireEvent.click(box(dialog, `全选「${name}」`));
    }
    const merge = within(dialog).getByRole('button', { name: '合并选中内容' });
    expect(merge).toHaveProperty('disabled', true);
    fireEvent.click(merge);
    expect(onConfirm).not.toHaveBeenCalled();
  });

  it.each([
    ['the way back', (dialog: HTMLElement) => fireEvent.click(within(dialog).getByText('返回'))],
    ['×', (dialog: HTMLElement) => fireEvent.click(within(dialog).getByLabelText('关闭'))],
    ['Escape', () => fireEvent.keyDown(window, { key: 'Escape' })],
  ])('%s goes back without confirming', (_, leave) => {
    const { dialog, onConfirm, onBack } = renderDialog('merge');
    fireEvent.click(box(dialog, '字节'));
    leave(dialog);
    expect(onBack).toHaveBeenCalledTimes(1);
    expect(onConfirm).not.toHaveBeenCalled();
  });

  it('importing as new shows the same list as a summary without boxes', () => {
    const { dialog, confirmed } = renderDialog('new', '取消导入');

    expect(screen.getByRole('dialog', { name: '导入内容预览' })).toBe(dialog);
    expect(within(dialog).queryAllByRole('checkbox')).toEqual([]);
    expect(within(dialog).getByText('字节')).toBeTruthy();
    expect(within(dialog).queryByText(/未导入/)).toBeNull();
    const headings = within(dialog).getAllByRole('heading', { level: 3 });
    expect(headings.map((heading) => heading.parentElement!.textContent)).toEqual([
      '基本信息1 项',
      '链接1 项',
      '工作经历2 项',
      '论文新板块2 项',
      '开源新板块',
    ]);
    expect(within(dialog).getByText('共 7 项')).toBeTruthy();
    expect(
      within(dialog)
        .getAllByRole('button')
        .map((button) => button.textContent),
    ).toEqual(['×', '取消导入', '新建档案']);

    fireEvent.click(within(dialog).getByRole('button', { name: '新建档案' }));
    expect(confirmed()).toEqual([...everyId].sort());
  });
});
