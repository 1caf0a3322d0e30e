import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { ReactNode, RefObject } from 'react';

import { useCatalog } from '../state/catalog';
import { documentLanguageOf } from './documentLanguage';
import { EditingContext } from './EditableText';
import type { PageEditing } from './EditableText';
import { editKey, nextTarget } from './editing';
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
import {
  keptMeasurement,
  measuringKeysOf,
  NOTHING_MEASURED,
  unmeasuredBlocks,
  withMeasured,
} from './measuredHeights';
import type { MeasuredHeights } from './measuredHeights';
import { ResumeHeader } from './ResumeHeader';
import { avatarPositionOf, hasSideColumn, PageElement, ResumeSheet } from './ResumeSheet';
import { SectionView } from './SectionView';
import { layoutKeyOf } from './themeVariables';
import type { BlankItemPlaces, EditTarget, ResumeDocument, ResumeSection } from '../bridge';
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

/**
 * Reads capacity, header and block heights from the drawn measuring page: every block's, or
 * only those of the blocks `wanted` names.
 */
export function measure(root: HTMLElement, wanted?: ReadonlySet<string>): Measurement {
  const page = root.querySelector<HTMLElement>('.rv-page');
  const blockHeights = new Map<string, number>();
  root.querySelectorAll<HTMLElement>('[data-pack-block]').forEach((wrapper) => {
    const key = wrapper.dataset['packBlock'] ?? '';
    if (wanted === undefined || wanted.has(key)) {
      blockHeights.set(key, wrapper.getBoundingClientRect().height);
    }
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
 * column repeats on every page), and each finished edit handed on as the text written at its
 * place. Each page's editing stays the same object while the document changes, so the texts on
 * the pages are not drawn again for it.
 */
export function usePreviewEditing(
  onEdit: TextEdit | undefined,
  pageCount: number,
): readonly (PageEditing | null)[] {
  const [open, setOpen] = useState<{ page: number; key: string } | null>(null);
  const latest = useRef(onEdit);
  useLayoutEffect(() => {
    latest.current = onEdit;
  });
  const editable = onEdit !== undefined;
  return useMemo(
    () =>
      Array.from({ length: pageCount }, (_, page): PageEditing | null =>
        editable
          ? {
              editingKey: open?.page === page ? open.key : null,
              start: (target) => setOpen({ page, key: editKey(target) }),
              finish: (target, text, next) => {
                if (text !== null) latest.current?.(target, text);
                // Enter in a bullet or paragraph with text opens a new one after it.
                const after =
                  next && text !== null && text.trim() !== '' ? nextTarget(target) : null;
                setOpen(after === null ? null : { page, key: editKey(after) });
              },
            }
          : null,
      ),
    [open, editable, pageCount],
  );
}

/** Font faces that finish loading change text widths: a count of them, to measure again. */
export function useFontLoads(): number {
  const [loads, setLoads] = useState(0);
  useEffect(() => {
    const fonts = window.document.fonts as FontFaceSet | undefined;
    if (fonts === undefined) return;
    const loaded = () => setLoads((count) => count + 1);
    fonts.addEventListener('loadingdone', loaded);
    return () => fonts.removeEventListener('loadingdone', loaded);
  }, []);
  return loads;
}

/**
 * The page plan of a document, measuring only what has not been measured under the same
 * content and layout: the layout effect reads the new blocks from the measuring area before
 * paint and the plan is made again. When everything is known, the plan comes in the render
 * itself and nothing is read from the page.
 */
function usePagePlan(
  document: ResumeDocument,
  blocks: BlockLists,
): { plan: PagePlan; whole: boolean; measuringRoot: RefObject<HTMLDivElement | null> } {
  const measuringRoot = useRef<HTMLDivElement>(null);
  const catalog = useCatalog();
  const fontLoads = useFontLoads();
  const sideColumn = hasSideColumn(document.layout.templateId);
  const packed = sideColumn ? blocks.main : blocks.all;
  const [measured, setMeasured] = useState<MeasuredHeights>(NOTHING_MEASURED);
  const keys = useMemo(() => {
    const layout =
      catalog === null
        ? ''
        : layoutKeyOf(document.layout.templateId, document.theme ?? {}, catalog);
    // The language changes what the template writes, and so the heights.
    const language = documentLanguageOf(document);
    return measuringKeysOf(`${fontLoads} ${language} ${layout}`, document, packed);
  }, [document, packed, catalog, fontLoads]);
  const { measurement, whole } = useMemo(
    () => keptMeasurement(measured, keys, packed),
    [measured, keys, packed],
  );
  const plan = useMemo(
    () => planPages(sideColumn, blocks.all, blocks.main, measurement),
    [sideColumn, blocks, measurement],
  );

  useLayoutEffect(() => {
    if (whole || measuringRoot.current === null) return;
    const fresh = measure(measuringRoot.current, unmeasuredBlocks(measured, keys, packed));
    setMeasured(withMeasured(measured, keys, packed, fresh));
  }, [whole, measured, keys, packed]);

  return { plan, whole, measuringRoot };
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

interface PageColumnProps {
  /** The id the print and the export check find the pages by. */
  id: string;
  marks: MarkLookup | null;
  measuringRoot: RefObject<HTMLDivElement | null>;
  /** What is drawn off screen to be measured. */
  measuringArea: ReactNode;
  /** The pages. */
  children: ReactNode;
}

/**
 * A column of A4 pages as it prints, with its measuring area off screen and the review marks
 * its pages show (a page grows on screen to hold removed text while marks are on).
 */
export function PageColumn({ id, marks, measuringRoot, measuringArea, children }: PageColumnProps) {
  return (
    <div id={id} className="rv-pages" data-review-marks={marks === null ? undefined : ''}>
      <div className="rv-measure-root" aria-hidden="true" ref={measuringRoot}>
        {measuringArea}
      </div>
      <PreviewMarksContext.Provider value={marks}>{children}</PreviewMarksContext.Provider>
    </div>
  );
}

/** A text written where the preview shows `target`; the core makes it a patch. */
export type TextEdit = (target: EditTarget, text: string) => void;

interface ResumePreviewProps {
  document: ResumeDocument;
  /** The core's places of the document's blank items, which are not drawn. */
  blankItems?: readonly BlankItemPlaces[];
  /** Given, the texts on the pages can be edited in place; each finished edit comes here. */
  onEdit?: TextEdit;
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
  onEdit,
  onPagesChange,
  marks = null,
}: ResumePreviewProps) {
  const compactTypes = useCatalog()?.compactSectionTypes ?? NO_KINDS;
  const blocks = useMemo(
    () => blockListsOf(document, compactTypes, blankItems),
    [document, compactTypes, blankItems],
  );
  const { plan, whole, measuringRoot } = usePagePlan(document, blocks);
  const pageEditing = usePreviewEditing(onEdit, plan.length);
  const sideColumn = hasSideColumn(document.layout.templateId);

  useLayoutEffect(() => {
    if (whole) onPagesChange?.(plan.length);
  }, [whole, plan, onPagesChange]);

  const pageBlocks = sideColumn ? blocks.main : blocks.all;
  const sideGroups = mergeBlocksIntoGroups(blocks.side);
  return (
    <PageColumn
      id="resume-print-root"
      marks={marks}
      measuringRoot={measuringRoot}
      measuringArea={<MeasuringArea document={document} blocks={blocks.all} />}
    >
      {plan.map((indices, pageIndex) => {
        const onPage = indices.flatMap((index) => pageBlocks[index] ?? []);
        return (
          <EditingContext.Provider key={pageIndex} value={pageEditing[pageIndex] ?? null}>
            <ResumeSheet
              document={document}
              pageIndex={pageIndex}
              groups={mergeBlocksIntoGroups(onPage)}
              sideGroups={sideGroups}
            />
          </EditingContext.Provider>
        );
      })}
    </PageColumn>
  );
}
