import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import type { LeaveStep } from '../bridge';
import { fakeHost } from '../testHost';
import { useUnsavedGuard } from './unsavedGuard';
import type { UnsavedGuard } from './unsavedGuard';

const question = {
  title: '未保存的更改',
  text: '当前档案尚未保存。继续之前要保存吗？',
  choices: [
    { answer: 'save', label: '保存' },
    { answer: 'discard', label: '不保存' },
    { answer: 'cancel', label: '取消' },
  ],
};

afterEach(() => {
  vi.restoreAllMocks();
});

/** The guard over a core that asks `asked` and answers with `step`; records what it reports. */
function renderGuard(asked: typeof question | null, step: LeaveStep | Error) {
  const core = fakeHost({
    'archive.leaveQuestion': () => asked,
    'archive.answerLeave': () => {
      if (step instanceof Error) throw step;
      return step;
    },
  });
  const messages: string[] = [];
  const onNeedName = vi.fn();
  let guard: UnsavedGuard | undefined;
  function Page() {
    guard = useUnsavedGuard({ onMessage: (text) => messages.push(text), onNeedName });
    return <>{guard.dialog}</>;
  }
  render(<Page />);
  return { core, messages, onNeedName, confirmLeave: () => guard!.confirmLeave() };
}

describe('useUnsavedGuard', () => {
  it('goes on without a dialog when the core asks nothing', async () => {
    const { core, confirmLeave } = renderGuard(null, { next: 'stay', message: '' });
    await expect(confirmLeave()).resolves.toBe(true);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(core.argsOf('archive.answerLeave')).toEqual([]);
  });

  it.each([
    ['保存', { next: 'leave', message: '已保存：甲' }, true, ['已保存：甲'], false],
    ['不保存', { next: 'leave', message: '' }, true, [], false],
    ['取消', { next: 'stay', message: '' }, false, [], false],
    ['保存', { next: 'nameFirst', message: '' }, false, [], true],
    ['保存', { next: 'saveFailed', message: '保存失败' }, false, ['保存失败'], false],
    ['保存', new Error('桥断了'), false, ['保存失败'], false],
  ] as const)(
    '"%s" answered with %j: goes on %s, says %j, asks for a name %s',
    async (label, step, goesOn, said, namesFirst) => {
      const { core, messages, onNeedName, confirmLeave } = renderGuard(question, step);
      let left: Promise<boolean> = Promise.resolve(false);
      act(() => {
        left = confirmLeave();
      });
      const dialog = await screen.findByRole('dialog', { name: '未保存的更改' });
      expect(dialog.textContent).toContain(question.text);
      fireEvent.click(within(dialog).getByRole('button', { name: label }));
      await expect(left).resolves.toBe(goesOn);
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      expect(core.argsOf('archive.leaveQuestion')).toEqual([{ occasion: 'goingOn' }]);
      expect(messages).toEqual(said);
      expect(onNeedName).toHaveBeenCalledTimes(namesFirst ? 1 : 0);
    },
  );
});
