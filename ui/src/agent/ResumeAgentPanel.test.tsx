import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { AppStateProvider } from '../app/AppState';
import { HelpPanelContext } from '../app/helpPanel';
import { fakeHost } from '../testHost';
import type { FakeHandler } from '../testHost';
import { ResumeAgentPanel } from './ResumeAgentPanel';

afterEach(() => vi.restoreAllMocks());

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const field = () => screen.getByPlaceholderText<HTMLInputElement>('输入需求…');

function renderPanel(
  state: Record<string, unknown>,
  send: FakeHandler = () => ({ clearInput: true }),
) {
  const core = fakeHost({
    'app.state': () => state,
    'agent.send': send,
    'resume.undo': () => null,
    'agent.stop': () => null,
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
