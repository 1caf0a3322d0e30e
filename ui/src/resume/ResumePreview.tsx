import { useLayoutEffect, useMemo, useRef, useState } from 'react';

import { useCatalog } from '../state/catalog';
import { EditingContext } from './EditableText';
import type { PageEditing } from './EditableText';
import { editKey, patchForEdit } from './editing';
import type { MarkLookup } from './marks';
import { PreviewMarksContext } from './PreviewMarks';

import { isCompactSection, visibleSections } from './model';
import {
  blankItemTest,
  contentHeight,
  mergeBlocksIntoGroups,
  planPages,
  splitIntoBlocks,
} from './pagination';
import type { Block, Measurement, PagePlan } from './pagination';
import { ResumeHeader } from './ResumeHeader';
import { avatarPositionOf, hasSideColumn, PageElement, ResumeSheet } from './ResumeSheet';
import { SectionView } from './SectionView';
import type { BlankItemPlaces, ResumeDocument, ResumePatch, ResumeSection } from '../bridge';
import './resume.css';

// 297 mm at 96 px per inch, in whole pixels; used when the engine reports no height.
const A4_HEIGHT_PX = 1123;

interface BlockLists {
  all: Block[];
  side: Block[];
  main: Block[];
}

function blockListsOf(
  document: ResumeDocument,
  compactTypes: readonly string[],
  blankItems: readonly BlankItemPlaces[],
): BlockLists {
  const sections = visibleSections(document);
  const isBlank = blankItemTest(blankItems);
  const all = splitIntoBlocks(sections, isBlank);
  if (!hasSideColumn(document.layout.templateId)) return { all, side: [], main: all };
  const compact = (section: ResumeSection) => isCompactSection(section.type, compactTypes);
  return {
    all,
    side: splitIntoBlocks(sections.filter(compact), isBlank),
    main: splitIntoBlocks(
      sections.filter((section) => !compact(section)),
      isBlank,
    ),
  };
}

// Before the catalogue has come there are no compact kinds to tell; nothing is drawn then.
const NO_KINDS: readonly string[] = [];
const NO_PLACES: readonly BlankItemPlaces[] = [];

/** Reads capacity, header and block heights from the drawn measuring page. */
function measure(root: HTMLElement): Measurement {
  const page = root.querySelector<HTMLElement>('.rv-page');
  const blockHeights = new Map<string, number>();
  root.querySelectorAll<HTMLElement>('[data-pack-block]').forEach((wrapper) => {
    blockHeights.set(wrapper.dataset['packBlock'] ?? '', wrapper.getBoundingClientRect().height);
  });
  const header = root.querySelector<HTMLElement>('[data-pack-header]');
  let capacity = A4_HEIGHT_PX;
  if (page !== null) {
    const style = getComputedStyle(page);
    const padding = (parseFloat(style.paddingTop) || 0) + (parseFloat(style.paddingBottom) || 0);
    capacity = (page.clientHeight || A4_HEIGHT_PX) - padding;
  }
  return {
    capacity: Math.max(capacity, 1),
    headerHeight: header?.getBoundingClientRect().height ?? 0,
    blockHeights,
  };
}

/** How a document fits: its page count, and the height it needs against one page's. */
export interface PageFit {
  pages: number;
  used: number;
  capacity: number;
}

/** Measures a document drawn in a measuring area (see `MeasuringProbe`). */
function fitOf(root: HTMLElement, document: ResumeDocument, blocks: BlockLists): PageFit {
  const sideColumn = hasSideColumn(document.layout.templateId);
  const measurement = measure(root);
  return {
    pages: planPages(sideColumn, blocks.all, blocks.main, measurement).length,
    used: contentHeight(sideColumn, blocks.all, blocks.main, measurement),
    capacity: measurement.capacity,
  };
}

/** The header as the template shows it, for measuring its height. */
function MeasuredHeader({ document }: { document: ResumeDocument }) {
  const templateId = document.layout.templateId;
  const header = (
    <ResumeHeader document={document} avatarPosition={avatarPositionOf(templateId)} measuring />
  );
  return (
    <div data-pack-header="">
      {templateId === 'banner' ? <div className="rv-banner">{header}</div> : header}
    </div>
  );
}

/** One page holding the header and every block alone, each at the full content width. */
function MeasuringArea({ document, blocks }: { document: ResumeDocument; blocks: Block[] }) {
  return (
    <PageElement document={document}>
      <MeasuredHeader document={document} />
      {blocks.map((block) => (
        <div key={block.key} data-pack-block={block.key}>
          <SectionView group={{ section: block.section, items: block.items }} />
        </div>
      ))}
    </PageElement>
  );
}

/**
 * Editing in place on the preview pages: which text is open (on which page, since the side
 * column repeats on every page), and each finished edit turned into one patch.
 */
function usePreviewEditing(
  document: ResumeDocument,
  onPatch: ((patch: ResumePatch) => void) | undefined,
): (page: number) => PageEditing | null {
  const [open, setOpen] = useState<{ page: number; key: string } | null>(null);
  return (page) => {
    if (onPatch === undefined) return null;
    return {
      editingKey: open?.page === page ? open.key : null,
      start: (target) => setOpen({ page, key: editKey(target) }),
      finish: (target, text, next) => {
        const patch = text === null ? null : patchForEdit(document, target, text);
        if (patch !== null) onPatch(patch);
        // Enter in a bullet with text opens a new bullet after it.
        if (next && target.kind === 'bullet' && text !== null && text.trim() !== '') {
          const after = { ...target, bullet: target.bullet + 1, insert: true };
          setOpen({ page, key: editKey(after) });
        } else setOpen(null);
      },
    };
  };
}

/**
 * Draws a document off screen once, as the preview measures it, and reports how it fits: a
 * way to try a theme with the real paginator without showing it. Give it a new key to measure
 * again.
 */
export function MeasuringProbe({
  document,
  blankItems = NO_PLACES,
  onMeasured,
}: {
  document: ResumeDocument;
  /** The core's places of the document's blank items, left out as the preview does. */
  blankItems?: readonly BlankItemPlaces[];
  onMeasured: (fit: PageFit) => void;
}) {
  const root = useRef<HTMLDivElement>(null);
  const compactTypes = useCatalog()?.compactSectionTypes ?? null;
  useLayoutEffect(() => {
    if (root.current !== null && compactTypes !== null) {
      onMeasured(fitOf(root.current, document, blockListsOf(document, compactTypes, blankItems)));
    }
    // One measurement per probe (once the catalogue is there): the caller keys a probe for
    // each document.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [compactTypes === null]);
  if (compactTypes === null) return null;
  return (
    <div className="rv-measure-root" aria-hidden="true" ref={root}>
      <MeasuringArea
        document={document}
        blocks={blockListsOf(document, compactTypes, blankItems).all}
      />
    </div>
  );
}

interface ResumePreviewProps {
  document: ResumeDocument;
  /** The core's places of the document's blank items, which are not drawn. */
  blankItems?: readonly BlankItemPlaces[];
  /** Given, the texts on the pages can be edited in place, each edit one patch. */
  onPatch?: (patch: ResumePatch) => void;
  /** Hears the page count after every packing. */
  onPagesChange?: (pages: number) => void;
  /**
   * Claims to verify and changes to show on the pages (never in print). The pages keep the
   * blocks they print with, and on screen grow to hold the removed text the marks add.
   */
  marks?: MarkLookup | null;
}

/**
 * The resume as a column of A4 pages, exactly as it prints. Each change of the document is
 * measured off screen and repacked before the browser paints, so no unpaginated frame shows.
 */
export function ResumePreview({
  document,
  blankItems = NO_PLACES,
  onPatch,
  onPagesChange,
  marks = null,
}: ResumePreviewProps) {
  const editingOn = usePreviewEditing(document, onPatch);
  const compactTypes = useCatalog()?.compactSectionTypes ?? NO_KINDS;
  const blocks = useMemo(
    () => blockListsOf(document, compactTypes, blankItems),
    [document, compactTypes, blankItems],
  );
  const [plan, setPlan] = useState<PagePlan>([[]]);
  const measuringRoot = useRef<HTMLDivElement>(null);
  const sideColumn = hasSideColumn(document.layout.templateId);

  useLayoutEffect(() => {
    if (measuringRoot.current === null) return;
    const next = planPages(sideColumn, blocks.all, blocks.main, measure(measuringRoot.current));
    setPlan(next);
    onPagesChange?.(next.length);
  }, [blocks, sideColumn, onPagesChange]);

  const pageBlocks = sideColumn ? blocks.main : blocks.all;
  const sideGroups = mergeBlocksIntoGroups(blocks.side);
  return (
    <div
      id="resume-print-root"
      className="rv-pages"
      data-review-marks={marks === null ? undefined : ''}
    >
      <div className="rv-measure-root" aria-hidden="true" ref={measuringRoot}>
        <MeasuringArea document={document} blocks={blocks.all} />
      </div>
      <PreviewMarksContext.Provider value={marks}>
        {plan.map((indices, pageIndex) => {
          const onPage = indices.flatMap((index) => pageBlocks[index] ?? []);
          return (
            <EditingContext.Provider key={pageIndex} value={editingOn(pageIndex)}>
              <ResumeSheet
                document={document}
                pageIndex={pageIndex}
                groups={mergeBlocksIntoGroups(onPage)}
                sideGroups={sideGroups}
              />
            </EditingContext.Provider>
          );
        })}
      </PreviewMarksContext.Provider>
    </div>
  );
}
