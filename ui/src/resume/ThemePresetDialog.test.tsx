import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import type { ThemePreset } from '../bridge';
import { fakeHost } from '../testHost';
import { ThemePresetDialog } from './ThemePresetDialog';

const stored: ThemePreset[] = [
  { name: '清爽', theme: { accentColor: '#111111' } },
  { name: '沉稳', theme: { accentColor: '#222222' } },
];

/** The dialog over a themes file holding `presets`; `save` may be made to fail. */
function openDialog(presets: ThemePreset[] = stored, saveFails = false) {
  const core = fakeHost({
    'themePresets.load': () => structuredClone(presets),
    'themePresets.save': () => {
      if (saveFails) throw new Error('写入失败');
      return null;
    },
  });
  const onApply = vi.fn();
  const onClose = vi.fn();
  const current = { accentColor: '#3a6ea5', nameSize: 26 };
  render(<ThemePresetDialog open onClose={onClose} theme={current} onApply={onApply} />);
  const savedLists = () =>
    core.argsOf('themePresets.save').map(({ presets: list }) => list as ThemePreset[]);
  return { onApply, onClose, current, savedLists };
}

const names = () =>
  [...document.querySelectorAll('.named-list-row-name')].map((element) => element.textContent);
const message = () => document.querySelector('.named-list-message')?.textContent ?? null;

/** Waits for the loaded list, then presses `button` in the row of the preset `name`. */
async function pressInRow(name: string, button: string) {
  const row = (await screen.findByText(name)).closest('li')!;
  fireEvent.click(within(row).getByRole('button', { name: button }));
}

function saveAs(name: string) {
  fireEvent.change(screen.getByPlaceholderText('主题名称'), { target: { value: name } });
  fireEvent.click(screen.getByRole('button', { name: '保存当前' }));
}

/** Types `text` into the row being renamed and presses "确定". */
function renameTo(text: string) {
  const form = document.querySelector<HTMLElement>('.named-list-row-form')!;
  fireEvent.change(within(form).getByRole('textbox'), { target: { value: text } });
  fireEvent.click(within(form).getByRole('button', { name: '确定' }));
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('ThemePresetDialog', () => {
  it('shows the empty line for an empty file', async () => {
    openDialog([]);
    expect(await screen.findByText('暂无已保存主题。')).toBeTruthy();
  });

  it('saves a copy of the current theme under the trimmed name', async () => {
    const { current, savedLists } = openDialog();
    await screen.findByText('清爽');
    saveAs('  新主题\u3000');
    expect(message()).toBe('已保存「新主题」');
    expect(names()).toEqual(['清爽', '沉稳', '新主题']);
    expect(screen.getByPlaceholderText<HTMLInputElement>('主题名称').value).toBe('');
    await waitFor(() => expect(savedLists()).toHaveLength(1));
    expect(savedLists()[0]).toEqual([...stored, { name: '新主题', theme: current }]);
  });

  it.each([
    ['   ', '请输入主题名称'],
    [' 清爽 ', '同名主题已存在'],
  ])('refuses to save under %j with %s', async (name, expected) => {
    const { savedLists } = openDialog();
    await screen.findByText('清爽');
    saveAs(name);
    expect(message()).toBe(expected);
    expect(names()).toEqual(['清爽', '沉稳']);
    expect(savedLists()).toEqual([]);
  });

  it('keeps a saved preset on screen when the file cannot be written', async () => {
    const { savedLists } = openDialog(stored, true);
    await screen.findByText('清爽');
    saveAs('新主题');
    await waitFor(() => expect(savedLists()).toHaveLength(1));
    expect(names()).toEqual(['清爽', '沉稳', '新主题']);
    expect(message()).toBe('已保存「新主题」');
  });

  it('renames: to another taken name is refused, to its own name succeeds', async () => {
    const { savedLists } = openDialog();
    await pressInRow('清爽', '重命名');
    renameTo(' 沉稳 ');
    expect(message()).toBe('同名主题已存在');
    renameTo('　');
    expect(message()).toBe('请输入主题名称');
    expect(savedLists()).toEqual([]);

    renameTo('清爽 ');
    expect(message()).toBe('已重命名为「清爽」');
    expect(names()).toEqual(['清爽', '沉稳']);

    await pressInRow('沉稳', '重命名');
    renameTo('夜色');
    expect(message()).toBe('已重命名为「夜色」');
    expect(names()).toEqual(['清爽', '夜色']);
    await waitFor(() => expect(savedLists()).toHaveLength(2));
    expect(savedLists()[1]).toEqual([stored[0], { ...stored[1], name: '夜色' }]);
  });

  it('"取消" ends a rename without a change', async () => {
    const { savedLists } = openDialog();
    await pressInRow('清爽', '重命名');
    fireEvent.click(screen.getByRole('button', { name: '取消' }));
    expect(names()).toEqual(['清爽', '沉稳']);
    expect(message()).toBeNull();
    expect(savedLists()).toEqual([]);
  });

  it('asks before deleting, and "否" keeps the preset', async () => {
    const { savedLists } = openDialog();
    await pressInRow('沉稳', '删除');
    expect(screen.getByText('确定要删除「沉稳」吗？')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '否' }));
    expect(names()).toEqual(['清爽', '沉稳']);

    await pressInRow('沉稳', '删除');
    fireEvent.click(screen.getByRole('button', { name: '是' }));
    expect(names()).toEqual(['清爽']);
    await waitFor(() => expect(savedLists()).toEqual([[stored[0]]]));
    expect(message()).toBeNull();
  });

  it('starting a delete ends a rename in another row', async () => {
    openDialog();
    await pressInRow('清爽', '重命名');
    await pressInRow('沉稳', '删除');
    expect(document.querySelector('.named-list-row-form')).toBeNull();
    expect(names()).toEqual(['清爽']);
    expect(screen.getByText('确定要删除「沉稳」吗？')).toBeTruthy();
  });

  it('"读取" hands over a copy of the preset theme and closes', async () => {
    const { onApply, onClose } = openDialog();
    await pressInRow('沉稳', '读取');
    expect(onApply).toHaveBeenCalledWith({ accentColor: '#222222' });
    expect(onClose).toHaveBeenCalled();
  });

  it('starts afresh at every opening: list reloaded, message and name field cleared', async () => {
    const core = fakeHost({ 'themePresets.load': () => stored, 'themePresets.save': () => null });
    const dialog = (open: boolean) => (
      <ThemePresetDialog
        open={open}
        onClose={() => undefined}
        theme={{}}
        onApply={() => undefined}
      />
    );
    const view = render(dialog(true));
    await screen.findByText('清爽');
    saveAs('   ');
    fireEvent.change(screen.getByPlaceholderText('主题名称'), { target: { value: '草稿' } });
    view.rerender(dialog(false));
    view.rerender(dialog(true));
    await screen.findByText('清爽');
    expect(message()).toBeNull();
    expect(screen.getByPlaceholderText<HTMLInputElement>('主题名称').value).toBe('');
    expect(core.argsOf('themePresets.load')).toHaveLength(2);
  });

  it('closes on a click on the backdrop', async () => {
    const { onClose } = openDialog();
    await screen.findByText('清爽');
    fireEvent.click(document.querySelector('.dialog-backdrop')!);
    expect(onClose).toHaveBeenCalled();
  });
});
