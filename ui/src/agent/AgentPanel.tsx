import { useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { KeyboardEvent } from 'react';

import { buildFeedRows } from './formatLogLine';
import type { FeedRow } from './formatLogLine';
import type { AgentEvent } from './types';
import './agent.css';

export interface AgentPanelProps {
  /** The events the feed is built from. */
  events: readonly AgentEvent[];
  /** The events of the raw log. */
  rawLog: readonly AgentEvent[];
  /** An agent run is in progress: the field and the send button are disabled. */
  busy: boolean;
  input: string;
  onInputChange: (text: string) => void;
  /** Sends the current input, also when it is empty. */
  onSend: () => void;
  /** Stops the run in progress; without it the panel offers no "停止" while busy. */
  onStop?: () => void;
  canUndo: boolean;
  /** Without it the panel has no undo row. */
  onUndo?: () => void;
}

interface UserRowProps {
  text: string;
  collapsed: boolean;
  onToggle: () => void;
}

function UserRow({ text, collapsed, onToggle }: UserRowProps) {
  return (
    <div className="agent-row agent-user">
      <button
        type="button"
        className="agent-user-toggle"
        aria-expanded={!collapsed}
        onClick={onToggle}
      >
        {`· 你 ${collapsed ? '▸' : '▾'}`}
      </button>
      {!collapsed && <div className="agent-user-text">{text}</div>}
    </div>
  );
}

interface FeedProps {
  rows: FeedRow[];
}

/** The compact feed; it keeps the newest row in view as rows arrive. */
function Feed({ rows }: FeedProps) {
  const box = useRef<HTMLDivElement>(null);
  // Collapsed user rows, by row position; forgotten when the panel leaves the screen.
  const [collapsed, setCollapsed] = useState<ReadonlySet<number>>(() => new Set());

  useLayoutEffect(() => {
    const element = box.current;
    if (element !== null) element.scrollTop = element.scrollHeight;
  }, [rows]);

  const toggle = (position: number) =>
    setCollapsed((current) => {
      const next = new Set(current);
      if (!next.delete(position)) next.add(position);
      return next;
    });

  return (
    <div className="agent-feed" ref={box}>
      {rows.length === 0 && <div className="agent-hint">发送需求后，此处显示思考过程。</div>}
      {rows.map((row, position) => {
        if (row.kind === 'user') {
          return (
            <UserRow
              key={position}
              text={row.text}
              collapsed={collapsed.has(position)}
              onToggle={() => toggle(position)}
            />
          );
        }
        const rowClass = row.kind === 'answer' ? 'agent-answer' : 'agent-progress';
        return (
          <div key={position} className={`agent-row ${rowClass}`}>
            {row.text}
          </div>
        );
      })}
    </div>
  );
}

function rawSummary(event: AgentEvent): string {
  return event.type === 'tool' ? `${event.type} · ${event.name}` : event.type;
}

/** Every event as it was logged, one collapsed item each. */
function RawLog({ events }: { events: readonly AgentEvent[] }) {
  return (
    <div className="agent-raw">
      <div className="agent-raw-caption">底层调用 Log（缓存）</div>
      {events.map((event, index) => (
        <details key={index} className="agent-raw-item">
          <summary>{rawSummary(event)}</summary>
          <pre>{JSON.stringify(event, null, 2)}</pre>
        </details>
      ))}
    </div>
  );
}

/**
 * Where the user talks to the agent: a feed of requests, progress and answers, the raw log on
 * demand, the undo button and the request input.
 */
export function AgentPanel(props: AgentPanelProps) {
  const { events, rawLog, busy, input, onInputChange, onSend, onStop, canUndo, onUndo } = props;
  const [rawShown, setRawShown] = useState(false);
  const rows = useMemo(() => buildFeedRows(events), [events]);

  const sendOnEnter = (event: KeyboardEvent<HTMLInputElement>) => {
    // Enter that confirms an input method's composition only ends the composition.
    if (event.key !== 'Enter' || event.shiftKey || event.nativeEvent.isComposing) return;
    event.preventDefault();
    onSend();
  };

  return (
    <div className="agent-panel">
      <div className="agent-head">
        <span className="agent-title">Agent窗口</span>
        <button type="button" className="agent-log-toggle" onClick={() => setRawShown(!rawShown)}>
          {rawShown ? '隐藏 Log' : '查看 Log'}
        </button>
      </div>
      <Feed rows={rows} />
      {rawShown && <RawLog events={rawLog} />}
      {onUndo !== undefined && (
        <button type="button" className="agent-undo" disabled={!canUndo} onClick={onUndo}>
          回到上一步
        </button>
      )}
      <div className="agent-input-row">
        <input
          type="text"
          className="agent-input"
          placeholder="输入需求…"
          value={input}
          disabled={busy}
          onChange={(event) => onInputChange(event.target.value)}
          onKeyDown={sendOnEnter}
        />
        {busy && onStop !== undefined && (
          <button type="button" className="agent-stop" onClick={onStop}>
            停止
          </button>
        )}
        <button
          type="button"
          className="button-primary agent-send"
          aria-label="发送"
          disabled={busy}
          onClick={onSend}
        >
          →
        </button>
      </div>
    </div>
  );
}
