import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { KeyboardEvent, ReactNode } from 'react';

import { BusyIndicator } from '../app/BusyIndicator';

import { FactCheckRow } from './FactCheckRow';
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
  /** A line above the input that tells what the agent still needs (model settings). */
  setupNotice?: ReactNode;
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

/** A thinking model's reasoning under its step's status: closed at first, opening to the text. */
function ReasoningRow({ text }: { text: string }) {
  return (
    <details className="agent-row agent-reasoning">
      <summary>思考过程</summary>
      <div className="agent-reasoning-text">{text}</div>
    </details>
  );
}

interface FeedProps {
  rows: FeedRow[];
  /** A run is in progress: the newest row tells how long the agent has been waiting. */
  busy: boolean;
}

/** Seconds since it was drawn, ticking: remounted (by its key) for every new row. */
function WaitingTime() {
  const [start] = useState(() => Date.now());
  const [now, setNow] = useState(start);
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, []);
  return <BusyIndicator>{`思考中… ${Math.floor((now - start) / 1000)} 秒`}</BusyIndicator>;
}

function FailureIcon() {
  return (
    <svg
      className="agent-failure-icon"
      viewBox="0 0 16 16"
      width={12}
      height={12}
      aria-hidden="true"
    >
      <path
        d="M8 1.5 15 14H1z"
        fill="none"
        stroke="currentColor"
        strokeWidth="1.6"
        strokeLinejoin="round"
      />
      <path d="M8 6v3.6M8 11.6v.1" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
    </svg>
  );
}

/**
 * The compact feed; it keeps the newest row in view as rows arrive, by scrolling itself only
 * (never the window around it).
 */
function Feed({ rows, busy }: FeedProps) {
  const box = useRef<HTMLDivElement>(null);
  // Collapsed user rows, by row position; forgotten when the panel leaves the screen.
  const [collapsed, setCollapsed] = useState<ReadonlySet<number>>(() => new Set());

  useLayoutEffect(() => {
    const element = box.current;
    if (element !== null) element.scrollTop = element.scrollHeight;
  }, [rows, busy]);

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
        if (row.kind === 'reasoning') return <ReasoningRow key={position} text={row.text} />;
        if (row.kind === 'factCheck') {
          return <FactCheckRow key={position} text={row.text} claims={row.claims} />;
        }
        if (row.kind === 'answer') {
          return (
            <div key={position} className="agent-row agent-answer">
              {row.text}
            </div>
          );
        }
        const waiting = busy && row.failed !== true && position === rows.length - 1;
        return (
          <div
            key={position}
            className={`agent-row agent-progress${row.failed === true ? ' agent-failure' : ''}`}
            role={row.failed === true ? 'alert' : undefined}
          >
            {row.failed === true && <FailureIcon />}
            {row.text}
            {waiting && <WaitingTime key={rows.length} />}
          </div>
        );
      })}
      {busy && rows.at(-1)?.kind !== 'progress' && (
        <div className="agent-row agent-progress">
          <WaitingTime key={rows.length} />
        </div>
      )}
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
  const {
    events,
    rawLog,
    busy,
    input,
    onInputChange,
    onSend,
    onStop,
    canUndo,
    onUndo,
    setupNotice,
  } = props;
  const [rawShown, setRawShown] = useState(false);
  const rows = useMemo(() => buildFeedRows(events), [events]);

  const sendOnEnter = (event: KeyboardEvent<HTMLInputElement>) => {
    // Enter that confirms an input method's composition only ends the composition.
    if (event.key !== 'Enter' || event.shiftKey || event.nativeEvent.isComposing) return;
    event.preventDefault();
    if (!busy) onSend();
  };

  return (
    <div className="agent-panel">
      <div className="agent-head">
        <span className="agent-title">Agent窗口</span>
        <button type="button" className="agent-log-toggle" onClick={() => setRawShown(!rawShown)}>
          {rawShown ? '隐藏 Log' : '查看 Log'}
        </button>
      </div>
      <Feed rows={rows} busy={busy} />
      {rawShown && <RawLog events={rawLog} />}
      {onUndo !== undefined && (
        <button type="button" className="agent-undo" disabled={!canUndo} onClick={onUndo}>
          回到上一步
        </button>
      )}
      {setupNotice}
      <div className="agent-input-row">
        <input
          type="text"
          className="agent-input"
          placeholder="输入需求…"
          value={input}
          // Read-only rather than disabled while a run is busy: a disabled field loses the
          // focus, and getting it back at the end of the run scrolled the window to it.
          readOnly={busy}
          aria-disabled={busy}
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
          title="发送"
          disabled={busy}
          onClick={onSend}
        >
          →
        </button>
      </div>
    </div>
  );
}
