import type { AgentEvent } from './agent';
import type { ArchiveSection, FileX, Profile, SectionItem } from './archive';
import type { FactClaim } from './marks';
import type { JobMatch } from './match';
import type { BlankItemPlaces, ResumeDocument, Theme } from './resume';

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
  /** How the resume and the archive cover the job description; null without one or an archive. */
  jobMatch: JobMatch | null;
  /** The number of the latest core change the mirror holds (the snapshot's, then each event's). */
  seq: number;
}

/**
 * An archive edit of one part, as the core applied it: the part with its new value and the
 * archive's new `meta`. Every other part of the archive is as the mirror holds it.
 */
export type FileXChange = { meta: FileX['meta'] } & (
  | { part: 'profile'; profile: Profile }
  | { part: 'sectionTitle'; sectionId: ArchiveSection['id']; title: string }
  | { part: 'item'; sectionId: ArchiveSection['id']; index: number; item: SectionItem }
);

/**
 * One `state` event: the members that changed, the change's number, the entries added to the
 * agent log (the whole log comes only with the snapshot and when it is cleared), and the part
 * of the archive an edit changed (the whole `fileX` comes only when more of it changed).
 */
export type StateChanges = Partial<CoreMirror> & {
  agentLogAppended?: AgentEvent[];
  fileXChange?: FileXChange;
};
