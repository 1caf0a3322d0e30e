function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The `id` a list entry goes by (sections have one), or undefined. */
function idOf(entry: unknown): string | undefined {
  return isRecord(entry) && typeof entry['id'] === 'string' ? entry['id'] : undefined;
}

/**
 * What a list or record becomes once its parts are kept: the earlier value when every part
 * is the earlier one in the same place, the new value when no part is, else `build()`.
 */
function settle<T>(
  previous: T,
  previousParts: readonly unknown[] | null,
  next: T,
  nextParts: readonly unknown[],
  keptParts: readonly unknown[],
  build: () => T,
): T {
  if (
    previousParts !== null &&
    previousParts.length === keptParts.length &&
    keptParts.every((part, index) => part === previousParts[index])
  ) {
    return previous;
  }
  return keptParts.every((part, index) => part === nextParts[index]) ? next : build();
}

function keepList(previous: readonly unknown[], next: readonly unknown[]): readonly unknown[] {
  const indexById = new Map<string, number>();
  previous.forEach((entry, index) => {
    const id = idOf(entry);
    if (id !== undefined && !indexById.has(id)) indexById.set(id, index);
  });
  const paired = new Set<number>();
  const kept = next.map((entry, index) => {
    const id = idOf(entry);
    const partner = (id === undefined ? undefined : indexById.get(id)) ?? index;
    if (partner >= previous.length || paired.has(partner)) return entry;
    paired.add(partner);
    return keepUnchanged(previous[partner], entry);
  });
  return settle(previous, previous, next, next, kept, () => kept);
}

function keepRecord(
  previous: Record<string, unknown>,
  next: Record<string, unknown>,
): Record<string, unknown> {
  const names = Object.keys(next);
  const previousNames = Object.keys(previous);
  const kept = names.map((name) => keepUnchanged(previous[name], next[name]));
  // Member order is part of a document (the JSON editor shows it): it must match as well.
  const sameNames =
    names.length === previousNames.length &&
    names.every((name, index) => name === previousNames[index]);
  return settle(
    previous,
    sameNames ? previousNames.map((name) => previous[name]) : null,
    next,
    names.map((name) => next[name]),
    kept,
    () => Object.fromEntries(names.map((name, index) => [name, kept[index]])),
  );
}

/**
 * `next` with every part that deep-equals its counterpart in `previous` replaced by that
 * counterpart, and `previous` itself when the two are deep-equal. A document the core sends
 * again whole thus keeps the identity of whatever did not change, and memoized views of those
 * parts are skipped. Entries of a list that carry an `id` pair with the earlier entry of that
 * id (a moved section keeps its identity); other entries pair by position.
 */
export function keepUnchanged<T>(previous: unknown, next: T): T {
  if (Object.is(previous, next)) return next;
  if (Array.isArray(next)) {
    return (Array.isArray(previous) ? keepList(previous, next) : next) as T;
  }
  if (isRecord(next) && isRecord(previous)) return keepRecord(previous, next) as T;
  return next;
}
