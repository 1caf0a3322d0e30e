/**
 * The archive document (FileX) as the page reads it. The core owns and validates it;
 * members the page does not know are carried along untouched.
 */
export interface ProfileLink {
  label: string;
  url: string;
  [member: string]: unknown;
}

export interface Profile {
  name: string;
  gender: string;
  birthday: string;
  phone: string;
  email: string;
  city: string;
  politicalStatus: string;
  links: ProfileLink[];
  [member: string]: unknown;
}

export type SectionItem = Record<string, unknown>;

export interface ArchiveSection {
  id: string;
  type: string;
  title: string;
  items: SectionItem[];
  customTypeId?: string;
  [member: string]: unknown;
}

export interface FileX {
  schemaVersion: string;
  meta?: { createdAt?: string; updatedAt?: string; locale?: string; [member: string]: unknown };
  profile: Profile;
  sections: ArchiveSection[];
  customSectionTypes: unknown[];
  [member: string]: unknown;
}

/** One stored archive: its name (also its id) and when its file last changed ("" unknown). */
export interface ArchiveSummary {
  id: string;
  name: string;
  updatedAt: string;
}

/** Where archives and theme presets are kept. */
export interface StoragePaths {
  archivesDir: string;
  themesFile: string;
}
