import type { AgentEvent } from '../agent/types';
import type { FileX } from '../archive/types';
import type { FactClaim } from '../resume/marks';
import type { BlankItemPlaces, ResumeDocument, Theme } from '../resume/types';

/** The model settings as the page sees them: the key stays in the core. */
export interface LlmView {
  baseUrl: string;
  model: string;
  hasApiKey: boolean;
  /** Whether the agent can use them (address and model given, a key unless local). */
  usable?: boolean;
}

/** An archive edit that can be taken back: what it did to which part, and its number. */
export interface ArchiveUndoStep {
  /** Tells two edits of one part apart; a later edit has a higher number. */
  number: number;
  kind: 'delete' | 'move' | 'merge';
  /** The part's title ("工作经历 · 条目 2"); empty for a merge. */
  title: string;
}

/**
 * The page's copy of the state that the core owns. The core announces changes with `state`
 * events that carry only the members that changed, and the number of the change.
 */
export interface CoreMirror {
  fileX: FileX | null;
  fileXPath: string | null;
  /** The archive has changes that are in no file. */
  dirty: boolean;
  /** The newest archive edit that "撤销" and Ctrl+Z take back, or null. */
  archiveUndo: ArchiveUndoStep | null;
  jd: string;
  targetCompany: string;
  targetRole: string;
  resume: ResumeDocument | null;
  canUndo: boolean;
  /** "撤销本次生成" can take back the latest agent run as one step (never while one is busy). */
  canUndoRun: boolean;
  editorTheme: Theme;
  llm: LlmView;
  agentLog: AgentEvent[];
  /** An agent run is in progress; no second one can start. */
  agentBusy: boolean;
  /** What the current resume says that the current archive does not hold. */
  factCheck: FactClaim[];
  /** The current resume's blank items, which the preview leaves out. */
  blankItems: BlankItemPlaces[];
  /** The number of the latest core change the mirror holds (the snapshot's, then each event's). */
  seq: number;
}

/**
 * One `state` event: the members that changed, the change's number, and the entries added to
 * the agent log (the whole log comes only with the snapshot and when it is cleared).
 */
export type StateChanges = Partial<CoreMirror> & { agentLogAppended?: AgentEvent[] };

/** What the page shows until the core's snapshot arrives (a few milliseconds after start). */
export const EMPTY_CORE_MIRROR: CoreMirror = {
  fileX: null,
  fileXPath: null,
  dirty: false,
  archiveUndo: null,
  jd: '',
  targetCompany: '',
  targetRole: '',
  resume: null,
  canUndo: false,
  canUndoRun: false,
  editorTheme: {},
  llm: { baseUrl: '', model: '', hasApiKey: false },
  agentLog: [],
  agentBusy: false,
  factCheck: [],
  blankItems: [],
  seq: 0,
};

/** The mirror with `changes` laid over it; the same object when nothing changed. */
export function mergeStateChanges<M extends object>(mirror: M, changes: Partial<M>): M {
  const changed = (Object.keys(changes) as (keyof M)[]).some(
    (member) => !Object.is(mirror[member], changes[member]),
  );
  return changed ? { ...mirror, ...changes } : mirror;
}

/**
 * The mirror after one state event; the same object when it changed nothing or is not newer
 * than what the mirror holds (an event without a number, as from a test, always applies).
 */
export function applyStateChanges(mirror: CoreMirror, changes: StateChanges): CoreMirror {
  if (typeof changes.seq === 'number' && changes.seq <= mirror.seq) return mirror;
  const { agentLogAppended, ...members } = changes;
  const merged = mergeStateChanges(mirror, members);
  if (agentLogAppended === undefined || agentLogAppended.length === 0) return merged;
  return { ...merged, agentLog: [...merged.agentLog, ...agentLogAppended] };
}

/**
 * The mirror from the core's snapshot, with the events that arrived while it was on its way
 * laid over it when they are newer.
 */
export function applySnapshot(
  mirror: CoreMirror,
  snapshot: Partial<CoreMirror> | undefined,
  earlier: readonly StateChanges[],
): CoreMirror {
  const base = snapshot === undefined ? mirror : { ...mirror, ...snapshot };
  return earlier.reduce(applyStateChanges, base);
}
