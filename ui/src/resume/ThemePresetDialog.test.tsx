import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import type { PresetsOutcome, ThemePreset } from '../bridge';
import { fakeHost } from '../testHost';
import { ThemePresetDialog } from './ThemePresetDialog';

const stored: ThemePreset[] = [
  { name: '清爽', theme: { accentColor: '#111111' } },
  { name: '沉稳', theme: { accentColor: '#222222' } },
];

type Outcome = PresetsOutcome;
const outcome = (kind: Outcome['kind'], message: string, presets: ThemePreset[]): Outcome => ({
  ok: kind === 'done',
  kind,
  message,
  presets,
});

/**
 * The dialog over a themes file holding `presets`; the core answers each change with
 * `answer` (the naming rules and the write are the core's, tested there).
 */
function openDialog(
  presets: ThemePreset[] = stored,
  answer?: (args: Record<string, unknown>) => Outcome,
) {
  const respond = (args: Record<string, unknown>) => {
    if (answer === undefined) throw new Error('unexpected change');
    return answer(args);
  };
  const core = fakeHost({
    'resume.loadThemePresets': () => structuredClone(presets),
    'resume.addThemePreset': respond,
    'resume.renameThemePreset': respond,
    'resume.deleteThemePreset': respond,
  });
  const onApply = vi.fn();
  const onClose = vi.fn();
  const current = { accentColor: '#3a6ea5', nameSize: 26 };
  render(<ThemePresetDialog open onClose={onClose} theme={current} onApply={onApply} />);
  return { onApply, onClose, current, core };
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

  it('saves through the core: the shown list, the typed name and the current theme', async () => {
    const added = [...stored, { name: '新主题', theme: {} }];
    const { current, core } = openDialog(stored, () => outcome('done', '已保存「新主题」', added));
    await screen.findByText('清爽');
    saveAs('  新主题\u3000');
    await waitFor(() => expect(message()).toBe('已保存「新主题」'));
    expect(core.argsOf('resume.addThemePreset')).toEqual([
      { presets: stored, name: '  新主题\u3000', theme: current },
    ]);
    expect(names()).toEqual(['清爽', '沉稳', '新主题']);
    expect(screen.getByPlaceholderText<HTMLInputElement>('主题名称').value).toBe('');
  });

  it('shows a refusal and keeps the list and the typed name', async () => {
    openDialog(stored, () => outcome('refused', '同名主题已存在', stored));
    await screen.findByText('清爽');
    saveAs(' 清爽 ');
    await waitFor(() => expect(message()).toBe('同名主题已存在'));
    expect(names()).toEqual(['清爽', '沉稳']);
    expect(screen.getByPlaceholderText<HTMLInputElement>('主题名称').value).toBe(' 清爽 ');
  });

  it('keeps a saved preset on screen, without a message, when the file cannot be written', async () => {
    openDialog(stored, () => outcome('failed', '', [...stored, { name: '新主题', theme: {} }]));
    await screen.findByText('清爽');
    saveAs('新主题');
    await waitFor(() => expect(names()).toEqual(['清爽', '沉稳', '新主题']));
    expect(message()).toBeNull();
  });

  it('renames through the core and returns the row to normal', async () => {
    const renamed = [stored[0]!, { ...stored[1]!, name: '夜色' }];
    const { core } = openDialog(stored, () => outcome('done', '已重命名为「夜色」', renamed));
    await pressInRow('沉稳', '重命名');
    renameTo('夜色');
    await waitFor(() => expect(message()).toBe('已重命名为「夜色」'));
    expect(core.argsOf('resume.renameThemePreset')).toEqual([
      { presets: stored, oldName: '沉稳', newName: '夜色' },
    ]);
    expect(names()).toEqual(['清爽', '夜色']);
    expect(document.querySelector('.named-list-row-form')).toBeNull();
  });

  it('keeps the rename field open on a refusal', async () => {
    openDialog(stored, () => outcome('refused', '同名主题已存在', stored));
    await pressInRow('清爽', '重命名');
    renameTo(' 沉稳 ');
    await waitFor(() => expect(message()).toBe('同名主题已存在'));
    expect(document.querySelector('.named-list-row-form')).not.toBeNull();
  });

  it('"取消" ends a rename without a change', async () => {
    openDialog();
    await pressInRow('清爽', '重命名');
    fireEvent.click(screen.getByRole('button', { name: '取消' }));
    expect(names()).toEqual(['清爽', '沉稳']);
    expect(message()).toBeNull();
  });

  it('asks before deleting, and "否" keeps the preset', async () => {
    const { core } = openDialog(stored, () => outcome('done', '', [stored[0]!]));
    await pressInRow('沉稳', '删除');
    expect(screen.getByText('确定要删除「沉稳」吗？')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '否' }));
    expect(names()).toEqual(['清爽', '沉稳']);

    await pressInRow('沉稳', '删除');
    fireEvent.click(screen.getByRole('button', { name: '是' }));
    await waitFor(() => expect(names()).toEqual(['清爽']));
    expect(core.argsOf('resume.deleteThemePreset')).toEqual([{ presets: stored, name: '沉稳' }]);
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
    const core = fakeHost({
      'resume.loadThemePresets': () => stored,
      'resume.addThemePreset': () => outcome('refused', '请输入主题名称', stored),
    });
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
    await waitFor(() => expect(message()).toBe('请输入主题名称'));
    fireEvent.change(screen.getByPlaceholderText('主题名称'), { target: { value: '草稿' } });
    view.rerender(dialog(false));
    view.rerender(dialog(true));
    await screen.findByText('清爽');
    expect(message()).toBeNull();
    expect(screen.getByPlaceholderText<HTMLInputElement>('主题名称').value).toBe('');
    expect(core.argsOf('resume.loadThemePresets')).toHaveLength(2);
  });

  it('closes on a click on the backdrop', async () => {
    const { onClose } = openDialog();
    await screen.findByText('清爽');
    fireEvent.click(document.querySelector('.dialog-backdrop')!);
    expect(onClose).toHaveBeenCalled();
  });
});
