import type { AgentEvent } from '../agent/types';
import type { FileX } from '../archive/types';
import type { ResumeDocument, Theme } from '../resume/types';

/** The model settings as the page sees them: the key stays in the core. */
export interface LlmView {
  baseUrl: string;
  model: string;
  hasApiKey: boolean;
}

/**
 * The page's copy of the state that the core owns. The core announces changes with `state`
 * events that carry only the members that changed.
 */
export interface CoreMirror {
  fileX: FileX | null;
  fileXPath: string | null;
  /** The archive has changes that are in no file. */
  dirty: boolean;
  /** The title of the newest deletion that "撤销" can take back, or null. */
  lastDeletion: string | null;
  /** How many deletions can be taken back; tells two deletions of one title apart. */
  deletionCount: number;
  jd: string;
  targetCompany: string;
  targetRole: string;
  resume: ResumeDocument | null;
  canUndo: boolean;
  editorTheme: Theme;
  llm: LlmView;
  agentLog: AgentEvent[];
  /** An agent run is in progress; no second one can start. */
  agentBusy: boolean;
}

/** What the page shows until the core's snapshot arrives (a few milliseconds after start). */
export const EMPTY_CORE_MIRROR: CoreMirror = {
  fileX: null,
  fileXPath: null,
  dirty: false,
  lastDeletion: null,
  deletionCount: 0,
  jd: '',
  targetCompany: '',
  targetRole: '',
  resume: null,
  canUndo: false,
  editorTheme: {},
  llm: { baseUrl: '', model: '', hasApiKey: false },
  agentLog: [],
  agentBusy: false,
};

/** The mirror with `changes` laid over it; the same object when nothing changed. */
export function mergeStateChanges<M extends object>(mirror: M, changes: Partial<M>): M {
  const changed = (Object.keys(changes) as (keyof M)[]).some(
    (member) => !Object.is(mirror[member], changes[member]),
  );
  return changed ? { ...mirror, ...changes } : mirror;
}
