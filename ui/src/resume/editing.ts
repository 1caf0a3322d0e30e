import { textOf } from './model';
import type { ResumeDocument, ResumePatch } from '../bridge';

/** Where a text on the preview comes from in the resume, so an edit of it can be written back. */
export type EditTarget =
  | { kind: 'profile'; field: string }
  | { kind: 'link'; index: number; part: 'label' | 'url' }
  | { kind: 'sectionTitle'; sectionId: string }
  | { kind: 'itemField'; sectionId: string; item: number; field: string }
  /** One bullet of a list field; `insert` is a new bullet to be put at position `bullet`. */
  | {
      kind: 'bullet';
      sectionId: string;
      item: number;
      field: string;
      bullet: number;
      insert?: boolean;
    };

/** The position of an item: its section and its index among the section's items. */
export interface ItemAt {
  sectionId: string;
  item: number;
}

/** A stable text naming a target, for telling which text is being edited. */
export function editKey(target: EditTarget): string {
  return JSON.stringify(target);
}

/** A list field's bullets as texts: a list as it is, a text one per non-empty line. */
export function bulletTexts(value: unknown): string[] {
  if (Array.isArray(value)) return value.map(textOf);
  if (typeof value === 'string')
    return value
      .split('\n')
      .map((line) => line.trim())
      .filter((line) => line !== '');
  return [];
}

function editedBullets(value: unknown, bullet: number, text: string, insert: boolean): string[] {
  const bullets = bulletTexts(value);
  if (insert) {
    if (text.trim() !== '') bullets.splice(bullet, 0, text);
  } else if (text.trim() === '') bullets.splice(bullet, 1);
  else bullets[bullet] = text;
  return bullets;
}

function sectionItems(document: ResumeDocument, sectionId: string) {
  return document.content.sections.find((section) => section.id === sectionId)?.items;
}

/** The item list of a section with one item replaced by `change` of it; null without it. */
function itemsPatch(
  document: ResumeDocument,
  { sectionId, item }: ItemAt,
  change: (item: Record<string, unknown>) => Record<string, unknown> | null,
): ResumePatch | null {
  const items = sectionItems(document, sectionId);
  const current = items?.[item];
  if (items === undefined || current === undefined) return null;
  const changed = change(current);
  if (changed === null) return null;
  const next = items.map((each, index) => (index === item ? changed : each));
  return { op: 'set_section_items', sectionId, items: next };
}

function linksPatch(document: ResumeDocument, index: number, part: string, text: string) {
  const links = document.content.profile['links'];
  if (!Array.isArray(links) || index >= links.length) return null;
  if (textOf((links[index] as Record<string, unknown> | null)?.[part]) === text) return null;
  const next = links.map((link: unknown, at) =>
    at === index ? { ...(link as Record<string, unknown>), [part]: text } : link,
  );
  return { op: 'set_profile', profile: { links: next } };
}

/**
 * The one patch that writes `text` into the resume where `target` shows it, exactly as an
 * agent's edit would; null when nothing would change. An emptied bullet goes away; an empty
 * new bullet is not added.
 */
export function patchForEdit(
  document: ResumeDocument,
  target: EditTarget,
  text: string,
): ResumePatch | null {
  switch (target.kind) {
    case 'profile':
      if (textOf(document.content.profile[target.field]) === text) return null;
      return { op: 'set_profile', profile: { [target.field]: text } };
    case 'link':
      return linksPatch(document, target.index, target.part, text);
    case 'sectionTitle': {
      const section = document.content.sections.find(({ id }) => id === target.sectionId);
      if (section === undefined || section.title === text) return null;
      return { op: 'replace_section', sectionId: target.sectionId, section: { title: text } };
    }
    case 'itemField':
      return itemsPatch(document, target, (item) =>
        textOf(item[target.field]) === text ? null : { ...item, [target.field]: text },
      );
    case 'bullet':
      return itemsPatch(document, target, (item) => {
        const bullets = editedBullets(
          item[target.field],
          target.bullet,
          text,
          target.insert === true,
        );
        const before = bulletTexts(item[target.field]);
        const same =
          bullets.length === before.length && bullets.every((bullet, i) => bullet === before[i]);
        return same ? null : { ...item, [target.field]: bullets };
      });
  }
}
