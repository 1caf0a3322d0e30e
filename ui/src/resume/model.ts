import type { ResumeDocument, ResumeSection } from './types';

/** Section types that "sidebar" and "twoColumn" put into the side column. */
export const COMPACT_SECTION_TYPES = ['skill', 'language', 'interest', 'certificate'] as const;

export function isCompactSection(type: string): boolean {
  return (COMPACT_SECTION_TYPES as readonly string[]).includes(type);
}

/** The four page skeletons, in catalogue order. */
export const templateIds = ['classic', 'sidebar', 'twoColumn', 'banner'] as const;
export type TemplateId = (typeof templateIds)[number];

/**
 * The font choices of a resume page. Only the UMing face ships; a face the system lacks is
 * drawn with the shipped stand-in of its kind (`resumeFontStack`).
 */
export const fontOptions = [
  { label: '文鼎 UMing', value: '"AR PL UMing CN", "AR PL UMing", UMing, serif' },
  { label: '水木黑体', value: '"Mizuki Gothic", "水木黑体", sans-serif' },
  { label: '霞鹜晰黑', value: '"LXGW XiHei CL", "霞鹜晰黑", sans-serif' },
  { label: '粗柳仿新24X', value: '"C24X CN", "粗柳仿新24X", serif' },
] as const;

/** The faces that ship with the program and stand in for a resume face the system lacks. */
export const STAND_IN_FACES = {
  'sans-serif': { family: 'WenQuanYi Micro Hei', label: '文泉驿微米黑' },
  serif: { family: 'Kestrova UMing', label: '文鼎 UMing' },
} as const;

/** The quoted family names of a font-family list, in order. */
export function familyNamesOf(value: string): string[] {
  return [...value.matchAll(/"([^"]+)"/g)].flatMap((match) => match[1] ?? []);
}

/** The generic family a font-family list ends in, when it is one with a shipped stand-in. */
export function genericFamilyOf(value: string): keyof typeof STAND_IN_FACES | null {
  const generic = /,\s*(sans-serif|serif)\s*$/.exec(value)?.[1];
  return generic === 'sans-serif' || generic === 'serif' ? generic : null;
}

/**
 * The font-family list a resume is drawn with: `value` with the shipped stand-in face before
 * its generic family, so a face the system lacks looks the same on every machine, on screen
 * and in the PDF, instead of whatever the system's generic family happens to be.
 */
export function resumeFontStack(value: string): string {
  const generic = genericFamilyOf(value);
  if (generic === null) return value;
  const standIn = STAND_IN_FACES[generic].family;
  if (familyNamesOf(value).includes(standIn)) return value;
  return value.replace(/,\s*(sans-serif|serif)\s*$/, `, "${standIn}", ${generic}`);
}

/**
 * The sections a document shows, in layout order. Mirrors the core's rule: the order is
 * `layout.sectionOrder` unless it is empty; unknown ids drop out, and a section is hidden only
 * when `visible` is exactly false.
 */
export function visibleSections(document: ResumeDocument): ResumeSection[] {
  const sections = document.content?.sections ?? [];
  const byId = new Map<string, ResumeSection>();
  for (const section of sections) byId.set(section.id, section);
  const order = document.layout?.sectionOrder ?? [];
  const ids = order.length > 0 ? order : sections.map((section) => section.id);
  return ids.flatMap((id) => {
    const section = byId.get(id);
    return section !== undefined && section.visible !== false ? [section] : [];
  });
}

/** A field value as display text: absent, null and values that are no scalar draw as "". */
export function textOf(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return '';
}

export interface CustomItemView {
  leftBold?: string;
  rightPlain?: string;
  leftPlain?: string;
  bullets?: string[];
}

function bulletsOf(value: unknown): string[] | undefined {
  let bullets: string[] = [];
  if (Array.isArray(value)) bullets = value.map(textOf).filter((text) => text !== '');
  else if (typeof value === 'string')
    bullets = value
      .split('\n')
      .map((line) => line.trim())
      .filter((line) => line !== '');
  return bullets.length > 0 ? bullets : undefined;
}

/** The display form of a custom-section item; the stored item is left as it is. */
export function normalizeCustomItem(item: Record<string, unknown>): CustomItemView {
  const view: CustomItemView = {};
  for (const key of ['leftBold', 'rightPlain', 'leftPlain'] as const) {
    const value = item[key];
    if (value !== undefined && value !== null) view[key] = textOf(value);
  }
  const bullets = bulletsOf(item['bullets']);
  if (bullets !== undefined) view.bullets = bullets;
  return view;
}
