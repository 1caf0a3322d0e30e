import type { FlowOutcome } from './archivePage';
import { host } from './services';

/** One stored resume as the library lists it. */
export interface StoredResumeRow {
  id: string;
  /** Its given name, else company and role, else the person's name. */
  title: string;
  company: string;
  role: string;
  /** ISO time of the last change. */
  updatedAt: string;
  /** The archive it was made from, by name; null when that had none. */
  archiveName: string | null;
  /** It is the resume on the resume page. */
  current: boolean;
}

export interface ResumeListing extends FlowOutcome {
  resumes: StoredResumeRow[];
}

/** The resumes kept by the core ("简历库"). Every call resolves with the outcome to show. */
export const resumeLibrary = {
  /** Newest first; damaged files met on the way are reported in the message. */
  list: () => host.call<ResumeListing>('resumeLibrary.list'),
  open: (id: string) => host.call<FlowOutcome>('resumeLibrary.open', { id }),
  rename: (id: string, name: string) =>
    host.call<FlowOutcome>('resumeLibrary.rename', { id, name }),
  duplicate: (id: string) => host.call<FlowOutcome>('resumeLibrary.duplicate', { id }),
  remove: (id: string) => host.call<FlowOutcome>('resumeLibrary.delete', { id }),
};
