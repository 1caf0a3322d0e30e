/**
 * The page's copy of the state that the core owns. The core announces changes with `state`
 * events that carry only the members that changed; each feature adds its typed members here.
 */
export type CoreMirror = Readonly<Record<string, unknown>>;

export const EMPTY_CORE_MIRROR: CoreMirror = {};

/** The mirror with `changes` laid over it; the same object when nothing changed. */
export function mergeStateChanges<M extends CoreMirror>(mirror: M, changes: Partial<M>): M {
  const changed = Object.keys(changes).some(
    (member) => !Object.is(mirror[member], changes[member]),
  );
  return changed ? { ...mirror, ...changes } : mirror;
}
