import type { ResumeDocument } from '../bridge';
import type { Block, Measurement } from './pagination';

/**
 * What the preview has measured, kept by what determines each height, so a change measures
 * only the blocks whose content or layout changed.
 */
export interface MeasuredHeights {
  /** Heights by measuring key (see `measuringKeysOf`). */
  byKey: ReadonlyMap<string, number>;
  /** The latest full measurement, by block place: the first guess for what is not measured yet. */
  latest: Measurement | null;
}

export const NOTHING_MEASURED: MeasuredHeights = { byKey: new Map(), latest: null };

/** The measuring keys of one document: its page capacity's, its header's and each block's. */
export interface MeasuringKeys {
  capacity: string;
  header: string;
  blocks: readonly string[];
}

/**
 * The keys under which a document's heights are kept. `layoutKey` stands for the template and
 * theme (see `layoutKeyOf`); a block adds what it draws (its section's kind and title and its
 * items), the header the profile and the picture.
 */
export function measuringKeysOf(
  layoutKey: string,
  document: ResumeDocument,
  blocks: readonly Block[],
): MeasuringKeys {
  return {
    capacity: `capacity ${layoutKey}`,
    header: `header ${layoutKey} ${JSON.stringify([document.content?.profile, document.avatarDataUrl])}`,
    blocks: blocks.map(
      (block) =>
        `block ${layoutKey} ${JSON.stringify([block.section.type, block.section.title, block.items])}`,
    ),
  };
}

/**
 * The measurement of a document from what is kept, and whether it is whole. What is not kept
 * is taken from the latest measurement at the same place (an edited block is usually about as
 * tall as before), or left out for pagination's own stand-in.
 */
export function keptMeasurement(
  measured: MeasuredHeights,
  keys: MeasuringKeys,
  blocks: readonly Block[],
): { measurement: Measurement; whole: boolean } {
  let whole = true;
  const kept = (key: string, guess: number | undefined) => {
    const height = measured.byKey.get(key);
    if (height !== undefined) return height;
    whole = false;
    return guess;
  };
  const blockHeights = new Map<string, number>();
  blocks.forEach((block, index) => {
    const height = kept(keys.blocks[index] ?? '', measured.latest?.blockHeights.get(block.key));
    if (height !== undefined) blockHeights.set(block.key, height);
  });
  const capacity = kept(keys.capacity, measured.latest?.capacity);
  const headerHeight = kept(keys.header, measured.latest?.headerHeight);
  return {
    measurement: { capacity: capacity ?? 1, headerHeight: headerHeight ?? 0, blockHeights },
    whole,
  };
}

/** The keys of blocks not measured yet, by block place: what the measuring area must report. */
export function unmeasuredBlocks(
  measured: MeasuredHeights,
  keys: MeasuringKeys,
  blocks: readonly Block[],
): ReadonlySet<string> {
  return new Set(
    blocks.flatMap((block, index) =>
      measured.byKey.has(keys.blocks[index] ?? '') ? [] : [block.key],
    ),
  );
}

// Heights kept for other content than the current document's (a hidden section, an earlier
// wording): at most this many times the document's own, then only the document's stay.
const KEPT_PER_CURRENT = 4;

/**
 * What is kept after measuring `fresh` (capacity, header and the blocks that were reported,
 * by block place) for the document of `keys` and `blocks`.
 */
export function withMeasured(
  measured: MeasuredHeights,
  keys: MeasuringKeys,
  blocks: readonly Block[],
  fresh: Measurement,
): MeasuredHeights {
  const byKey = new Map(measured.byKey);
  byKey.set(keys.capacity, fresh.capacity);
  byKey.set(keys.header, fresh.headerHeight);
  blocks.forEach((block, index) => {
    const height = fresh.blockHeights.get(block.key);
    if (height !== undefined) byKey.set(keys.blocks[index] ?? '', height);
  });
  const current = new Set([keys.capacity, keys.header, ...keys.blocks]);
  if (byKey.size > KEPT_PER_CURRENT * current.size) {
    for (const key of byKey.keys()) if (!current.has(key)) byKey.delete(key);
  }
  const latest = keptMeasurement({ byKey, latest: null }, keys, blocks).measurement;
  return { byKey, latest };
}
