import type { SectionGroup } from './SectionView';
import type { BlankItemPlaces, ResumeSection } from '../bridge';

/** One unit of packing: a whole section or one of its items. */
export interface Block {
  key: string;
  section: ResumeSection;
  items: Record<string, unknown>[];
}

/** Each page is a list of block indices, in increasing order. */
export type PagePlan = number[][];

// These section kinds stay whole: they are short lists that read badly when cut.
const UNBROKEN_TYPES = new Set(['skill', 'language', 'interest']);

/** Whether the item at `index` of a section is blank, as the core's places say. */
export type BlankItemTest = (section: ResumeSection, index: number) => boolean;

/** The test over the core's places of blank items. */
export function blankItemTest(places: readonly BlankItemPlaces[]): BlankItemTest {
  const bySection = new Map(places.map((place) => [place.sectionId, new Set(place.items)]));
  return (section, index) => bySection.get(section.id)?.has(index) === true;
}

const NO_BLANK_ITEMS: BlankItemTest = () => false;

/**
 * Cuts sections into blocks, leaving blank items out: empty sections (and those of only blank
 * items) and unbroken kinds whole, the rest per item.
 */
export function splitIntoBlocks(
  sections: ResumeSection[],
  isBlank: BlankItemTest = NO_BLANK_ITEMS,
): Block[] {
  return sections.flatMap((section): Block[] => {
    const shown = (section.items ?? []).flatMap((item, index) =>
      isBlank(section, index) ? [] : [{ item, index }],
    );
    if (shown.length === 0) return [{ key: `${section.id}-empty`, section, items: [] }];
    if (UNBROKEN_TYPES.has(section.type))
      return [{ key: section.id, section, items: shown.map(({ item }) => item) }];
    return shown.map(({ item, index }) => ({
      key: `${section.id}-${index}`,
      section,
      items: [item],
    }));
  });
}

/** Joins consecutive blocks of one section into the groups the renderer draws. */
export function mergeBlocksIntoGroups(blocks: Block[]): SectionGroup[] {
  const groups: SectionGroup[] = [];
  for (const block of blocks) {
    const last = groups.at(-1);
    if (last !== undefined && last.section.id === block.section.id) last.items.push(...block.items);
    else groups.push({ section: block.section, items: [...block.items] });
  }
  return groups;
}

/**
 * Packs blocks greedily into pages. `firstOffset` and `laterOffset` are the heights already
 * taken at the top of the first and of every later page. A block never leaves a page that
 * holds nothing else, so an oversize block stays and is cut at the page edge. Every block
 * counts at least 1 px; an empty input gives one empty page.
 */
export function packPages(
  heights: number[],
  firstOffset: number,
  laterOffset: number,
  capacity: number,
): PagePlan {
  const pages: PagePlan = [];
  let current: number[] = [];
  let used = firstOffset;
  heights.forEach((measured, index) => {
    const height = Number.isFinite(measured) ? Math.max(measured, 1) : 1;
    if (current.length > 0 && used + height > capacity) {
      pages.push(current);
      current = [];
      used = laterOffset;
    }
    current.push(index);
    used += height;
  });
  if (current.length > 0 || pages.length === 0) pages.push(current);
  return pages;
}

/** What the measuring area reports: page capacity, header height and each block's height. */
export interface Measurement {
  capacity: number;
  headerHeight: number;
  blockHeights: Map<string, number>;
}

// Stands in for a main block that the measuring area did not report.
const UNMEASURED_BLOCK_HEIGHT = 40;

/** What is packed: the heights of the packed blocks, and the header's share of later pages. */
function packingInput(
  sideColumn: boolean,
  allBlocks: Block[],
  mainBlocks: Block[],
  { headerHeight, blockHeights }: Measurement,
): { heights: number[]; laterOffset: number } {
  if (sideColumn) {
    const heights = mainBlocks.map(
      (block) => blockHeights.get(block.key) ?? UNMEASURED_BLOCK_HEIGHT,
    );
    return { heights, laterOffset: headerHeight };
  }
  return { heights: allBlocks.map((block) => blockHeights.get(block.key) ?? 0), laterOffset: 0 };
}

/**
 * The page plan of a document. With a side column only the main blocks are packed, and the
 * header's height is reserved on every page because the header stands beside them; otherwise
 * all blocks flow below a header on the first page only.
 */
export function planPages(
  sideColumn: boolean,
  allBlocks: Block[],
  mainBlocks: Block[],
  measurement: Measurement,
): PagePlan {
  const { heights, laterOffset } = packingInput(sideColumn, allBlocks, mainBlocks, measurement);
  return packPages(heights, measurement.headerHeight, laterOffset, measurement.capacity);
}

/**
 * The height the content would need on a single page: the header and every packed block, each
 * at least 1 px as the packing counts it. At most the capacity exactly when the plan is one page.
 */
export function contentHeight(
  sideColumn: boolean,
  allBlocks: Block[],
  mainBlocks: Block[],
  measurement: Measurement,
): number {
  const { heights } = packingInput(sideColumn, allBlocks, mainBlocks, measurement);
  return heights.reduce(
    (sum, height) => sum + (Number.isFinite(height) ? Math.max(height, 1) : 1),
    measurement.headerHeight,
  );
}
