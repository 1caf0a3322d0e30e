import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { AppStateProvider } from '../state/AppState';
import { HelpPanelContext } from '../kit/helpPanel';
import { fakeHost } from '../testHost';
import type { FakeHandler } from '../testHost';
import { ResumeAgentPanel } from './ResumeAgentPanel';

afterEach(() => vi.restoreAllMocks());

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const field = () => screen.getByPlaceholderText<HTMLInputElement>('输入需求…');

function renderPanel(
  state: Record<string, unknown>,
  send: FakeHandler = () => ({ clearInput: true }),
  more: Record<string, FakeHandler> = {},
) {
  const core = fakeHost({
    'app.state': () => state,
    'agent.send': send,
    'resume.undo': () => null,
    'resume.undoRun': () => null,
    'agent.stop': () => null,
    'agent.pushEvent': () => null,
    ...more,
  });
  render(
    <AppStateProvider>
      <ResumeAgentPanel />
    </AppStateProvider>,
  );
  return core;
}

describe('ResumeAgentPanel', () => {
  it.each<[string, FakeHandler, string]>([
    ['empties the field when the core took the text', () => ({ clearInput: true }), ''],
    ['keeps the field when the core kept the text', () => ({ clearInput: false }), '突出管理经验'],
    [
      'keeps the field when the send fails',
      () => {
        throw new Error('bridge down');
      },
      '突出管理经验',
    ],
  ])('%s', async (_, send, left) => {
    const core = renderPanel({ agentLog: [] }, send);
    await settle();
    fireEvent.change(field(), { target: { value: '突出管理经验' } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    await settle();
    expect(core.argsOf('agent.send')).toEqual([{ input: '突出管理经验' }]);
    expect(field().value).toBe(left);
  });

  it('shows the core log and busy flag, and undoes through the core', async () => {
    const core = renderPanel({
      agentLog: [{ type: 'assistant', message: '已生成。' }],
      agentBusy: true,
      canUndo: true,
    });
    await settle();
    expect(screen.getByText('已生成。')).toBeTruthy();
    expect(field().readOnly).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: '回到上一步' }));
    await settle();
    expect(core.argsOf('resume.undo')).toHaveLength(1);
    fireEvent.click(screen.getByRole('button', { name: '停止' }));
    await settle();
    expect(core.argsOf('agent.stop')).toHaveLength(1);
  });
});

describe('ResumeAgentPanel undo of a run', () => {
  it('offers "撤销本次生成" while the core says the run can be undone, and asks the core', async () => {
    const core = renderPanel({ agentLog: [], canUndo: true, canUndoRun: true });
    await settle();
    fireEvent.click(screen.getByRole('button', { name: '撤销本次生成' }));
    await settle();
    expect(core.argsOf('resume.undoRun')).toHaveLength(1);
    expect(core.argsOf('resume.undo')).toHaveLength(0);
  });

  it('does not offer it for a run the core cannot take back', async () => {
    renderPanel({ agentLog: [], canUndo: true, canUndoRun: false });
    await settle();
    expect(screen.queryByRole('button', { name: '撤销本次生成' })).toBeNull();
  });
});

// The panel's calls used to swallow their failures: nothing told the user.
describe('ResumeAgentPanel failures', () => {
  const failing = (message: string) => () => {
    throw new Error(message);
  };

  it.each<[string, string, () => void]>([
    ['agent.send', '桥接不可用', () => fireEvent.keyDown(field(), { key: 'Enter' })],
    [
      'resume.undo',
      '撤销时出错',
      () => fireEvent.click(screen.getByRole('button', { name: '回到上一步' })),
    ],
    [
      'resume.undoRun',
      '撤销本次生成时出错',
      () => fireEvent.click(screen.getByRole('button', { name: '撤销本次生成' })),
    ],
  ])('a failed %s shows its message in the feed', async (method, message, trigger) => {
    const core = renderPanel({ agentLog: [], canUndo: true, canUndoRun: true }, undefined, {
      [method]: failing(message),
    });
    await settle();
    trigger();
    await settle();
    expect(core.argsOf('agent.pushEvent')).toEqual([{ event: { type: 'error', message } }]);
  });

  it('a failed stop shows the fallback text when the error has none', async () => {
    const core = renderPanel({ agentLog: [], agentBusy: true }, undefined, {
      'agent.stop': failing(''),
    });
    await settle();
    fireEvent.keyDown(window, { key: 'Escape' });
    await settle();
    expect(core.argsOf('agent.pushEvent')).toEqual([
      { event: { type: 'error', message: '停止失败' } },
    ]);
  });

  it('shows the failure in the panel when the feed cannot take it either', async () => {
    renderPanel({ agentLog: [], canUndo: true }, undefined, {
      'resume.undo': failing('连接已断开'),
      'agent.pushEvent': failing('连接已断开'),
    });
    await settle();
    fireEvent.click(screen.getByRole('button', { name: '回到上一步' }));
    await settle();
    expect(screen.getByRole('alert').textContent).toBe('连接已断开');
  });
});

describe('ResumeAgentPanel without usable model settings', () => {
  it('says so in one line whose button opens the help panel', async () => {
    fakeHost({
      'app.state': () => ({ agentLog: [], llm: { baseUrl: '', model: '', usable: false } }),
    });
    const openHelp = vi.fn();
    render(
      <AppStateProvider>
        <HelpPanelContext.Provider value={openHelp}>
          <ResumeAgentPanel />
        </HelpPanelContext.Provider>
      </AppStateProvider>,
    );
    await settle();
    expect(document.querySelector('.agent-setup')?.textContent).toBe(
      '未配置模型：发送需求只会根据档案生成简历。LLM 配置',
    );
    fireEvent.click(screen.getByRole('button', { name: 'LLM 配置' }));
    expect(openHelp).toHaveBeenCalledTimes(1);
  });

  it('shows no such line once the settings are usable', async () => {
    renderPanel({ agentLog: [], llm: { baseUrl: 'u', model: 'm', hasApiKey: true, usable: true } });
    await settle();
    expect(document.querySelector('.agent-setup')).toBeNull();
  });
});
