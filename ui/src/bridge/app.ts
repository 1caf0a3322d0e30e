import type { CoreMirror } from './types/state';
import type { Theme } from './types/resume';
import type { ProfileField } from './archive';
import type { Host } from './client';
import { host } from './connection';

/** A template as its button shows it. */
export interface TemplateInfo {
  id: string;
  /** The button's label. */
  name: string;
  /** The button's tooltip. */
  description: string;
}

/** A font the theme editor offers. */
export interface FontOption {
  label: string;
  /** The CSS font-family list the theme stores. */
  value: string;
  /** The program carries the face itself; any other is drawn only when the system has it. */
  shipped: boolean;
}

/** A shipped face drawn in place of a font the system lacks. */
export interface StandInFace {
  family: string;
  label: string;
}

/** A text field of the profile with the label its card gives it. */
export interface ProfileFieldInfo {
  field: ProfileField;
  label: string;
}

/** One field of an item editor: a single line, a paragraph, or a list typed one entry a line. */
export type ItemField =
  | { kind: 'line'; label: string; field: string }
  | { kind: 'text' | 'list'; label: string; field: string; rows: number };

/**
 * A section kind: its default title (and that title in an English resume), the member naming an
 * item, and the item editor's fields.
 */
export interface SectionKind {
  type: string;
  title: string;
  titleEn: string;
  titleField: string;
  fields: ItemField[];
}

/** The core's lists and defaults the page draws with (core/app/catalog.hpp). */
export interface Catalog {
  /** In the order the resume page offers them. */
  templates: TemplateInfo[];
  defaultTemplateId: string;
  /** In the font selector's order. */
  fonts: FontOption[];
  /** By the generic family (`serif`, `sans-serif`) a font list ends in. */
  standInFaces: Record<string, StandInFace>;
  defaultTheme: Theme;
  /** The profile's text fields in the profile card's order. */
  profileFields: ProfileFieldInfo[];
  /** The profile fields the resume's contact line shows, in its order. */
  contactLine: ProfileField[];
  /** In the add-section selector's order. */
  sectionKinds: SectionKind[];
  /** The kinds the side column of "sidebar" and "twoColumn" holds. */
  compactSectionTypes: string[];
  /** The agent feed's line for each call of a tool, by the tool's name. */
  toolLabels: Record<string, string>;
  /** The import's texts the page shows on its own, and the Word export's layout note. */
  messages: { importFailed: string; wordExportNote: string };
}

/** The core's state as a whole, and its catalogue. */
export function appMethods(client: Host) {
  return {
    /** A snapshot of the core's state; later changes arrive as "state" events. */
    state: () => client.call<CoreMirror>('app.state'),
    /** The lists and defaults the page draws with; the same for the whole run. */
    catalog: () => client.call<Catalog>('app.catalog'),
  };
}

export const appApi = appMethods(host);
