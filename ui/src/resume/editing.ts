import { textOf } from './model';
import type { EditTarget } from '../bridge';

/** The position of an item: its section and its index among the section's items. */
export interface ItemAt {
  sectionId: string;
  item: number;
}

/** A stable text naming a target, for telling which text is being edited. */
export function editKey(target: EditTarget): string {
  return JSON.stringify(target);
}

/**
 * Where Enter in `target` opens a new text: a new bullet after a bullet, a new paragraph after
 * a letter's paragraph; null for every other text, where Enter only commits.
 */
export function nextTarget(target: EditTarget): EditTarget | null {
  if (target.kind === 'bullet') return { ...target, bullet: target.bullet + 1, insert: true };
  if (target.kind === 'letterParagraph')
    return { kind: 'letterParagraph', index: target.index + 1, insert: true };
  return null;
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
