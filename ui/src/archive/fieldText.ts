import type { SectionKind } from '../bridge';

/**
 * Archives opened from files may hold members of another shape than the page expects; these
 * read any member as the text a field shows, so such an archive still opens and edits.
 */

/** A text member as shown: missing or not a scalar reads as "". */
export function textOf(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return '';
}

/** A list field as shown, one entry a line; a text in place of a list reads as its lines. */
export function linesOf(value: unknown): string {
  if (Array.isArray(value)) return value.map(textOf).join('\n');
  return textOf(value);
}

/** The entries of a list member; anything else reads as no entries. */
export function listOf<T>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

/**
 * An item's own title: the first line of the member that names items of its kind (the
 * catalogue's `titleField`), trimmed; "" without one.
 */
export function itemTitleOf(
  sectionType: string,
  item: unknown,
  sectionKinds: readonly SectionKind[],
): string {
  const field = sectionKinds.find((kind) => kind.type === sectionType)?.titleField;
  if (field === undefined || item === null || typeof item !== 'object') return '';
  const text = textOf((item as Record<string, unknown>)[field]);
  return (text.split('\n', 1)[0] ?? '').trim();
}
