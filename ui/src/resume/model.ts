import type { ResumeDocument, ResumeSection, StandInFace } from '../bridge';

/** The quoted family names of a font-family list, in order. */
export function familyNamesOf(value: string): string[] {
  return [...value.matchAll(/"([^"]+)"/g)].flatMap((match) => match[1] ?? []);
}

/**
 * The shipped face that stands in for a font-family list whose faces the system lacks: the
 * catalogue's stand-in for the generic family the list ends in, or null when it has none.
 */
export function standInFaceOf(
  value: string,
  standInFaces: Readonly<Record<string, StandInFace>>,
): StandInFace | null {
  const generic = /,\s*([a-z-]+)\s*$/.exec(value)?.[1];
  return generic !== undefined && Object.hasOwn(standInFaces, generic)
    ? (standInFaces[generic] ?? null)
    : null;
}

/**
 * The font-family list a resume is drawn with: `value` with the shipped stand-in face before
 * its generic family, so a face the system lacks looks the same on every machine, on screen
 * and in the PDF, instead of whatever the system's generic family happens to be.
 */
export function resumeFontStack(
  value: string,
  standInFaces: Readonly<Record<string, StandInFace>>,
): string {
  const standIn = standInFaceOf(value, standInFaces);
  if (standIn === null || familyNamesOf(value).includes(standIn.family)) return value;
  return value.replace(/,\s*([a-z-]+)\s*$/, `, "${standIn.family}", $1`);
}

/**
 * The sections a document shows, in layout order. The same rule as the core's, held to it by
 * the shared cases of tests/data/render-rules.json: the order is `layout.sectionOrder` unless
 * it is empty; ids without a section drop out, the later of two sections with one id wins,
 * sections without an id have no place, and a section is hidden only when `visible` is
 * exactly false.
 */
export function visibleSections(document: ResumeDocument): ResumeSection[] {
  const listed: unknown = document.content?.sections;
  const sections = (Array.isArray(listed) ? (listed as unknown[]) : []).filter(
    (section): section is ResumeSection =>
      typeof section === 'object' && section !== null && Object.hasOwn(section, 'id'),
  );
  const byId = new Map<unknown, ResumeSection>();
  for (const section of sections) byId.set(section.id, section);
  const order: unknown = document.layout?.sectionOrder;
  const ids: unknown[] =
    Array.isArray(order) && order.length > 0 ? order : sections.map((section) => section.id);
  return ids.flatMap((id) => {
    const section = byId.get(id);
    return section !== undefined && section.visible !== false ? [section] : [];
  });
}

/** The side column's sections of "sidebar" and "twoColumn": the catalogue's compact kinds. */
export function isCompactSection(type: string, compactTypes: readonly string[]): boolean {
  return compactTypes.includes(type);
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

/**
 * The display form of a custom-section item; the stored item is left as it is. The same rule
 * as the core's, held to it by the shared cases of tests/data/render-rules.json.
 */
export function normalizeCustomItem(item: unknown): CustomItemView {
  const view: CustomItemView = {};
  if (typeof item !== 'object' || item === null || Array.isArray(item)) return view;
  const members = item as Record<string, unknown>;
  for (const key of ['leftBold', 'rightPlain', 'leftPlain'] as const) {
    const value = members[key];
    if (value !== undefined && value !== null) view[key] = textOf(value);
  }
  const bullets = bulletsOf(members['bullets']);
  if (bullets !== undefined) view.bullets = bullets;
  return view;
}
