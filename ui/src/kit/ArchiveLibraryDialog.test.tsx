import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { deferred, fakeHost } from '../testHost';
import type { FakeHandler } from '../testHost';
import { ArchiveLibraryDialog } from './ArchiveLibraryDialog';
import type { ArchiveSummary, FileX } from '../bridge';

const summary = (name: string): ArchiveSummary => ({ id: name, name, updatedAt: '' });
const BLANK = { schemaVersion: '1.0', sections: [] } as unknown as FileX;

afterEach(() => vi.restoreAllMocks());

/** The dialog over a fake library; `handlers` replace the default answers. */
function renderDialog(names: string[], handlers: Record<string, FakeHandler> = {}) {
  const core = fakeHost({ 'archive.list': () => names.map(summary), ...handlers });
  const onClose = vi.fn();
  const onOpenArchive = vi.fn();
  const dialog = (open: boolean) => (
    <ArchiveLibraryDialog open={open} onClose={onClose} onOpenArchive={onOpenArchive} />
  );
  const view = render(dialog(true));
  const setOpen = (open: boolean) => view.rerender(dialog(open));
  return { core, onClose, onOpenArchive, setOpen };
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
/** The list row that shows `name` in any of its modes. */
const row = (name: string) =>
  screen.getAllByRole('listitem').find((item) => item.textContent.includes(name)) ??
  screen.getByRole<HTMLInputElement>('textbox', { name: `「${name}」的新名称` }).closest('li')!;
const click = (element: HTMLElement, name: string) =>
  fireEvent.click(within(element).getByRole('button', { name }));
const rowText = (name: string) => row(name).textContent;
const banner = () => document.querySelector('.named-list-message')?.textContent ?? null;

describe('ArchiveLibraryDialog', () => {
  it('says so when the library is empty', async () => {
    renderDialog([]);
    expect(await screen.findByText('暂无档案，请先新建。')).toBeTruthy();
    expect(screen.queryByRole('listitem')).toBeNull();
  });

  it('keeps at most one row in rename or delete mode', async () => {
    renderDialog(['甲', '乙']);
    await screen.findByText('甲');

    click(row('甲'), '删除');
    expect(rowText('甲')).toBe('确定要删除「甲」吗？是否');
    click(row('乙'), '重命名');
    expect(rowText('甲')).toBe('甲打开重命名删除');
    expect(screen.getByRole<HTMLInputElement>('textbox', { name: '「乙」的新名称' }).value).toBe(
      '乙',
    );

    click(row('甲'), '删除');
    expect(screen.queryByRole('textbox', { name: '「乙」的新名称' })).toBeNull();
    click(row('甲'), '否');
    expect(rowText('甲')).toBe('甲打开重命名删除');
  });

  it('disables every field and button but 取消 while an operation runs, then reloads the list', async () => {
    const rename = deferred<ArchiveSummary>();
    let names = ['甲', '乙'];
    const { core } = renderDialog([], {
      'archive.list': () => names.map(summary),
      'archive.rename': () => rename.promise,
    });
    await screen.findByText('甲');
    click(row('甲'), '重命名');
    fireEvent.change(screen.getByRole('textbox', { name: '「甲」的新名称' }), {
      target: { value: '丙' },
    });
    click(row('甲'), '确定');

    const enabled = [...document.querySelectorAll<HTMLButtonElement>('button, input')]
      .filter((control) => !(control as HTMLButtonElement | HTMLInputElement).disabled)
      .map((control) => control.getAttribute('aria-label') ?? control.textContent);
    expect(enabled).toEqual(['关闭', '取消']);
    expect(core.argsOf('archive.rename')).toEqual([{ oldName: '甲', newName: '丙' }]);

    names = ['丙', '乙'];
    rename.resolve(summary('丙'));
    await settle();
    expect(screen.getAllByRole('listitem').map((item) => item.textContent)).toEqual([
      '丙打开重命名删除',
      '乙打开重命名删除',
    ]);
    expect(screen.getByRole<HTMLButtonElement>('button', { name: '新建' }).disabled).toBe(false);
  });

  it('shows a rejection in the banner and stays open', async () => {
    const parseError =
      "parse error at line 1, column 1: syntax error while parsing value - invalid literal; last read: 'n'";
    const { onClose, onOpenArchive } = renderDialog(['坏档案'], {
      'archive.open': () => {
        throw new Error(parseError);
      },
      'archive.create': () => {
        throw new Error('同名档案已存在');
      },
    });
    await screen.findByText('坏档案');

    click(row('坏档案'), '打开');
    await settle();
    expect(banner()).toBe(parseError);

    fireEvent.change(screen.getByPlaceholderText('新档案名称'), { target: { value: '坏档案' } });
    click(document.body, '新建');
    expect(banner()).toBeNull();
    await settle();
    expect(banner()).toBe('同名档案已存在');
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(onOpenArchive).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
  });

  it('hands a created archive to the page and then asks to close', async () => {
    const order: string[] = [];
    const { core, onClose, onOpenArchive } = renderDialog([], {
      'archive.create': () => ({ archive: BLANK, name: '新档案' }),
    });
    onOpenArchive.mockImplementation(() => order.push('open'));
    onClose.mockImplementation(() => order.push('close'));
    await screen.findByText('暂无档案，请先新建。');

    fireEvent.change(screen.getByPlaceholderText('新档案名称'), {
      target: { value: ' 新档案? ' },
    });
    fireEvent.submit(screen.getByPlaceholderText('新档案名称'));
    await settle();
    expect(core.argsOf('archive.create')).toEqual([{ name: ' 新档案? ' }]);
    expect(onOpenArchive).toHaveBeenCalledWith(BLANK, '新档案');
    expect(order).toEqual(['open', 'close']);
  });

  it('starts afresh and reloads the list at each opening', async () => {
    const { core, setOpen } = renderDialog(['甲'], {
      'archive.delete': () => {
        throw new Error('删除失败');
      },
    });
    await screen.findByText('甲');
    fireEvent.change(screen.getByPlaceholderText('新档案名称'), { target: { value: '草稿' } });
    click(row('甲'), '删除');
    click(row('甲'), '是');
    await settle();
    expect(banner()).toBe('删除失败');

    setOpen(false);
    expect(screen.queryByRole('dialog')).toBeNull();
    setOpen(true);
    await screen.findByText('甲');
    expect(banner()).toBeNull();
    expect(rowText('甲')).toBe('甲打开重命名删除');
    expect(screen.getByPlaceholderText<HTMLInputElement>('新档案名称').value).toBe('');
    expect(core.argsOf('archive.list')).toHaveLength(2);
  });
});
