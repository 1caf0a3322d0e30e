import { useState } from 'react';

import { useAppState } from '../app/AppState';
import { useOpenHelpPanel } from '../app/helpPanel';
import { agentApi } from '../bridge';
import { AgentPanel } from './AgentPanel';

/**
 * The agent panel of the resume page, connected to the app state. The typed text is the page's
 * own and starts empty on every visit; the busy flag is the core's, so a run started before
 * leaving the page still shows on return.
 */
export function ResumeAgentPanel() {
  const { agentLog, agentBusy, canUndo, undoResume, llm } = useAppState();
  const openHelp = useOpenHelpPanel();
  const [input, setInput] = useState('');

  const send = () => {
    // A refused send keeps the text; the core logs its own failures.
    agentApi.send(input).then(
      ({ clearInput }) => {
        if (clearInput) setInput('');
      },
      () => undefined,
    );
  };

  const stop = () => {
    // The run ends on its own a moment later; the core logs that it was stopped.
    agentApi.stop().catch(() => undefined);
  };

  const undo = () => {
    undoResume().catch(() => undefined);
  };

  return (
    <AgentPanel
      events={agentLog}
      rawLog={agentLog}
      busy={agentBusy}
      input={input}
      onInputChange={setInput}
      onSend={send}
      onStop={stop}
      canUndo={canUndo}
      onUndo={undo}
      setupNotice={
        llm.usable === false && (
          <div className="agent-setup">
            <span>未配置模型：发送需求只会根据档案生成简历。</span>
            <button type="button" className="button-small" onClick={openHelp}>
              LLM 配置
            </button>
          </div>
        )
      }
    />
  );
}
