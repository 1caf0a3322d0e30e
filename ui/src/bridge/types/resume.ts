/**
 * The resume document as the page reads it. The core owns it; every change is a request
 * (a patch, a new document) and comes back as a state event.
 */
export type Theme = Record<string, unknown>;

export interface ResumeSection {
  id: string;
  type: string;
  title: string;
  visible: boolean;
  items: Record<string, unknown>[];
  customTypeId?: string;
  [member: string]: unknown;
}

/** The cover letter that goes with a resume: plain texts, in reading order. */
export interface CoverLetter {
  recipient: { company: string; role: string; person: string };
  date: string;
  salutation: string;
  paragraphs: string[];
  closing: string;
  signature: string;
}

/** The letter's texts other than its paragraphs, as an edit names them, in reading order. */
export type CoverLetterField =
  | 'recipient.company'
  | 'recipient.role'
  | 'recipient.person'
  | 'date'
  | 'salutation'
  | 'closing'
  | 'signature';

/** The language a resume is written in; what the template writes itself follows it. */
export type DocumentLanguage = 'zh-CN' | 'en';

export interface ResumeDocument {
  id: string;
  content: { profile: Record<string, unknown>; sections: ResumeSection[] };
  layout: { templateId: string; sectionOrder: string[] };
  theme: Theme;
  meta: { createdAt: string; updatedAt: string };
  avatarDataUrl?: string;
  /** Absent or null while the resume has no letter. */
  coverLetter?: CoverLetter | null;
  /** Absent means "zh-CN"; the core drops any other value. */
  language?: DocumentLanguage;
  [member: string]: unknown;
}

/**
 * Where a section's blank items are (positions in its `items`), as the core finds them: the
 * preview leaves them out, as every export does; the editors keep them.
 */
export interface BlankItemPlaces {
  sectionId: unknown;
  items: number[];
}

/** One edit of a resume: `op` and the fields of that op. */
export type ResumePatch = { op: string } & Record<string, unknown>;
