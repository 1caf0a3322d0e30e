import { useState } from 'react';

import { useAppState } from '../state/AppState';
import { useOpenHelpPanel } from '../kit/helpPanel';
import { agentApi, messageOf, resumeApi } from '../bridge';
import { AgentPanel } from './AgentPanel';

/**
 * The agent panel of the resume page, connected to the app state. The typed text is the page's
 * own and starts empty on every visit; the busy flag is the core's, so a run started before
 * leaving the page still shows on return.
 */
export function ResumeAgentPanel() {
  const { agentLog, agentBusy, canUndo, canUndoRun, llm } = useAppState();
  const openHelp = useOpenHelpPanel();
  const [input, setInput] = useState('');
  // A failure the feed could not take either (the bridge itself failing).
  const [problem, setProblem] = useState('');

  // The core logs what its actions did; a rejected call is the page's to show, in the feed.
  const reportFailure = (fallback: string) => (error: unknown) => {
    const message = messageOf(error, fallback);
    agentApi.pushEvent({ type: 'error', message }).catch(() => setProblem(message));
  };
  const callCore = (action: () => Promise<unknown>, fallback: string) => {
    setProblem('');
    action().catch(reportFailure(fallback));
  };

  const send = () =>
    callCore(async () => {
      // A refused send keeps the text.
      const { clearInput } = await agentApi.send(input);
      if (clearInput) setInput('');
    }, '发送失败');

  return (
    <AgentPanel
      events={agentLog}
      rawLog={agentLog}
      busy={agentBusy}
      input={input}
      onInputChange={setInput}
      onSend={send}
      // The run ends on its own a moment later; the core logs that it was stopped.
      onStop={() => callCore(agentApi.stop, '停止失败')}
      canUndo={canUndo}
      onUndo={() => callCore(resumeApi.undo, '撤销失败')}
      canUndoRun={canUndoRun}
      onUndoRun={() => callCore(resumeApi.undoRun, '撤销本次生成失败')}
      setupNotice={
        <>
          {llm.usable === false && (
            <div className="agent-setup">
              <span>未配置模型：发送需求只会根据档案生成简历。</span>
              <button type="button" className="button-small" onClick={openHelp}>
                LLM 配置
              </button>
            </div>
          )}
          {problem !== '' && (
            <div className="agent-problem" role="alert">
              {problem}
            </div>
          )}
        </>
      }
    />
  );
}
