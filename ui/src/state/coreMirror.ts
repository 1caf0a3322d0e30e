import type { CoreMirror, StateChanges } from '../bridge';
import { applyFileXChange } from './fileXChange';
import { keepUnchanged } from './keepUnchanged';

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
  jobMatch: null,
  seq: 0,
};

/**
 * The mirror with `changes` laid over it; the same object when nothing changed. Each member
 * keeps the parts the mirror already holds unchanged (`keepUnchanged`), so the views of a
 * section, an item or a card the change did not touch are not drawn again.
 */
export function mergeStateChanges<M extends object>(mirror: M, changes: Partial<M>): M {
  const kept: Partial<M> = {};
  let changed = false;
  for (const member of Object.keys(changes) as (keyof M)[]) {
    kept[member] = keepUnchanged(mirror[member], changes[member]);
    if (!Object.is(mirror[member], kept[member])) changed = true;
  }
  return changed ? { ...mirror, ...kept } : mirror;
}

/**
 * The mirror after one state event; the same object when it changed nothing or is not newer
 * than what the mirror holds (an event without a number, as from a test, always applies).
 * An archive edit's `fileXChange` is laid over the archive the mirror holds.
 */
export function applyStateChanges(mirror: CoreMirror, changes: StateChanges): CoreMirror {
  if (typeof changes.seq === 'number' && changes.seq <= mirror.seq) return mirror;
  const { agentLogAppended, fileXChange, ...members } = changes;
  let merged = mergeStateChanges(mirror, members);
  if (fileXChange !== undefined && merged.fileX !== null) {
    merged = { ...merged, fileX: applyFileXChange(merged.fileX, fileXChange) };
  }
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
