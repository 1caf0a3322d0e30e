import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import type { StoredResumeRow } from '../bridge';
import { fakeHost } from '../testHost';
import { ResumeLibraryDialog, shownTime } from './ResumeLibraryDialog';

afterEach(() => vi.restoreAllMocks());

const UPDATED = '2026-07-21T08:30:00.000Z';

const row = (id: string, title: string, extra: Partial<StoredResumeRow> = {}): StoredResumeRow => ({
  id,
  title,
  company: '',
  role: '',
  updatedAt: UPDATED,
  archiveName: '示例档案',
  current: false,
  ...extra,
});

const done = (message: string) => ({ ok: true, kind: 'done', message });

function renderDialog(confirm: () => Promise<boolean> = () => Promise.resolve(true)) {
  const rows = [
    row('b', '星海科技 · 数据工程师', { company: '星海科技', role: '数据工程师', current: true }),
    row('a', '旧简历'),
  ];
  const core = fakeHost({
    'resume.list': () => ({ ...done(''), resumes: rows }),
    'resume.open': () => done('已打开简历：旧简历'),
    'resume.delete': () => done('已删除「旧简历」'),
  });
  const onClose = vi.fn();
  const confirmArchiveChange = vi.fn(confirm);
  render(
    <ResumeLibraryDialog open onClose={onClose} confirmArchiveChange={confirmArchiveChange} />,
  );
  return { core, onClose, confirmArchiveChange };
}

const itemOf = async (text: string) =>
  (await screen.findByText(text, { exact: false })).closest('li')!;

describe('ResumeLibraryDialog', () => {
  it('lists the resumes newest first with their company, role, time and the current one', async () => {
    renderDialog();
    const items = await screen.findAllByRole('listitem');
    expect(items.map((item) => item.textContent)).toEqual([
      expect.stringContaining('星海科技 · 数据工程师（当前）'),
      expect.stringContaining('旧简历'),
    ]);
    expect(items[0]!.textContent).toContain(`星海科技 · 数据工程师 · ${shownTime(UPDATED)}`);
  });

  it('opens only when the archive change is confirmed, then closes', async () => {
    let allow = false;
    const { core, onClose } = renderDialog(() => Promise.resolve(allow));
    const old = await itemOf('旧简历');
    fireEvent.click(within(old).getByRole('button', { name: '打开' }));
    await waitFor(() => expect(core.argsOf('resume.open')).toHaveLength(0));
    expect(onClose).not.toHaveBeenCalled();

    allow = true;
    fireEvent.click(within(old).getByRole('button', { name: '打开' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(core.argsOf('resume.open')).toEqual([{ id: 'a' }]);
  });

  it('deletes only after "是"', async () => {
    const { core } = renderDialog();
    fireEvent.click(within(await itemOf('旧简历')).getByRole('button', { name: '删除' }));
    const asking = await itemOf('确定要删除');
    expect(asking.textContent).toBe('确定要删除「旧简历」吗？是否');
    expect(core.argsOf('resume.delete')).toHaveLength(0);
    fireEvent.click(within(asking).getByRole('button', { name: '是' }));
    expect(await screen.findByText('已删除「旧简历」')).toBeTruthy();
    expect(core.argsOf('resume.delete')).toEqual([{ id: 'a' }]);
  });
});
