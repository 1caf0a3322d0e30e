import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { KeyboardEvent, ReactNode } from 'react';

import { BusyIndicator } from '../kit/BusyIndicator';
import { useCatalog } from '../state/catalog';

import { FactCheckRow } from './FactCheckRow';
import { JobMatchRow } from './JobMatchRow';
import { buildFeedRows } from './formatLogLine';
import type { FeedRow } from './formatLogLine';
import type { AgentEvent } from '../bridge';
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
  /** "撤销本次生成" is offered beside the undo button (never while busy). */
  canUndoRun?: boolean;
  onUndoRun?: () => void;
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
 * (never the window around it), and when the window's size changes its own, unless the user
 * has scrolled back to read.
 */
function Feed({ rows, busy }: FeedProps) {
  const box = useRef<HTMLDivElement>(null);
  const atEnd = useRef(true);
  // Collapsed user rows, by row position; forgotten when the panel leaves the screen.
  const [collapsed, setCollapsed] = useState<ReadonlySet<number>>(() => new Set());

  useLayoutEffect(() => {
    const element = box.current;
    if (element !== null) element.scrollTop = element.scrollHeight;
  }, [rows, busy]);

  useEffect(() => {
    const keepEndInView = () => {
      const element = box.current;
      if (element !== null && atEnd.current) element.scrollTop = element.scrollHeight;
    };
    window.addEventListener('resize', keepEndInView);
    return () => window.removeEventListener('resize', keepEndInView);
  }, []);

  const noteScroll = () => {
    const element = box.current;
    if (element === null) return;
    atEnd.current = element.scrollHeight - element.scrollTop - element.clientHeight < 8;
  };

  const toggle = (position: number) =>
    setCollapsed((current) => {
      const next = new Set(current);
      if (!next.delete(position)) next.add(position);
      return next;
    });

  return (
    <div className="agent-feed" ref={box} onScroll={noteScroll}>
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
        if (row.kind === 'jobMatch') {
          return <JobMatchRow key={position} text={row.text} match={row.match} />;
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

const NO_TOOL_LABELS: Readonly<Record<string, string>> = {};

/** Escape stops a busy run, as "停止" does, unless a dialog or an editor took the key. */
function useStopOnEscape(onStop: (() => void) | undefined) {
  useEffect(() => {
    if (onStop === undefined) return undefined;
    const stopOnEscape = (event: globalThis.KeyboardEvent) => {
      // An input method's Escape only ends its composition.
      if (event.key !== 'Escape' || event.defaultPrevented || event.isComposing) return;
      if (document.querySelector('[role="dialog"][aria-modal="true"]') !== null) return;
      onStop();
    };
    window.addEventListener('keydown', stopOnEscape);
    return () => window.removeEventListener('keydown', stopOnEscape);
  }, [onStop]);
}

/**
 * Where the user talks to the agent: a feed of requests, progress and answers, the raw log on
 * demand, the undo buttons and the request input. The feed takes the room the panel has; the
 * buttons and the input stay at its bottom.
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
    canUndoRun = false,
    onUndoRun,
    setupNotice,
  } = props;
  const [rawShown, setRawShown] = useState(false);
  // Until the catalogue has come (a moment after start), a tool's row shows its name.
  const toolLabels = useCatalog()?.toolLabels ?? NO_TOOL_LABELS;
  const rows = useMemo(() => buildFeedRows(events, toolLabels), [events, toolLabels]);
  useStopOnEscape(busy ? onStop : undefined);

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
        <div className="agent-undo-row">
          <button type="button" className="agent-undo" disabled={!canUndo} onClick={onUndo}>
            回到上一步
          </button>
          {canUndoRun && !busy && onUndoRun !== undefined && (
            <button type="button" className="agent-undo-run" onClick={onUndoRun}>
              撤销本次生成
            </button>
          )}
        </div>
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
