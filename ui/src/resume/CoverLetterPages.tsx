import { useLayoutEffect, useMemo, useRef, useState } from 'react';

import { useCatalog } from '../state/catalog';
import type { CoverLetter, CoverLetterField, EditTarget, ResumeDocument } from '../bridge';
import { EditableText, EditingContext, usePageEditing } from './EditableText';
import { editKey } from './editing';
import type { MarkLookup } from './marks';
import { packPages } from './pagination';
import type { PagePlan } from './pagination';
import { ResumeHeader } from './ResumeHeader';
import type { AvatarPosition } from './ResumeHeader';
import { measure, PageColumn, useFontLoads, usePreviewEditing } from './ResumePreview';
import type { TextEdit } from './ResumePreview';
import { PageElement } from './ResumeSheet';
import './cover-letter.css';

/** One unit of the letter's packing; a paragraph is never cut across pages. */
export interface LetterBlock {
  key: string;
  kind: 'recipient' | 'date' | 'salutation' | 'paragraph' | 'more' | 'closing' | 'signature';
  /** The paragraph's position in the letter's `paragraphs` ("more": their count). */
  index?: number;
  /**
   * The first position a new paragraph written just before this block takes: past the shown
   * paragraph before it, so a paragraph opened after a blank one still shows.
   */
  draftFrom?: number;
}

/**
 * The letter's blocks in reading order. Blank paragraphs are left out, as the exports leave them
 * out; "more" is where a paragraph is added after the last, which only the screen shows.
 */
export function letterBlocks(letter: CoverLetter): LetterBlock[] {
  let draftFrom = 0;
  const paragraphs = letter.paragraphs.flatMap((text, index): LetterBlock[] => {
    if (text.trim() === '') return [];
    const block: LetterBlock = { key: `paragraph-${index}`, kind: 'paragraph', index, draftFrom };
    draftFrom = index + 1;
    return [block];
  });
  return [
    { key: 'recipient', kind: 'recipient' },
    { key: 'date', kind: 'date' },
    { key: 'salutation', kind: 'salutation' },
    ...paragraphs,
    { key: 'more', kind: 'more', index: letter.paragraphs.length, draftFrom },
    { key: 'closing', kind: 'closing' },
    { key: 'signature', kind: 'signature' },
  ];
}

// What an empty text shows on screen, so it can still be written; never printed.
const PLACEHOLDERS: Readonly<Record<CoverLetterField, string>> = {
  'recipient.company': '公司',
  'recipient.role': '应聘职位',
  'recipient.person': '收信人（可选）',
  date: '日期',
  salutation: '称呼',
  closing: '结束语',
  signature: '署名',
};

function fieldText(letter: CoverLetter, field: CoverLetterField): string {
  switch (field) {
    case 'recipient.company':
      return letter.recipient.company;
    case 'recipient.role':
      return letter.recipient.role;
    case 'recipient.person':
      return letter.recipient.person;
    default:
      return letter[field];
  }
}

/**
 * One text of the letter on a line of its own. An empty one shows its placeholder on a preview
 * page only (an editing aid, left out of print and measuring).
 */
function LetterLine({ letter, field }: { letter: CoverLetter; field: CoverLetterField }) {
  const editing = usePageEditing();
  const text = fieldText(letter, field);
  const target: EditTarget = { kind: 'letter', field };
  const className = `rv-letter-line rv-letter-${field.replace('.', '-')}`;
  if (text.trim() !== '')
    return (
      <div className={className}>
        <EditableText target={target} text={text} />
      </div>
    );
  if (editing === null) return null;
  return (
    <div className={`${className} rv-letter-placeholder`} data-no-export="">
      <EditableText target={target} text="">
        {PLACEHOLDERS[field]}
      </EditableText>
    </div>
  );
}

/** The new paragraph being written at a position from `from` to `to`, if any. */
function useParagraphDraft(from: number, to: number): EditTarget | null {
  const editing = usePageEditing();
  for (let index = from; index <= to; index += 1) {
    const draft: EditTarget = { kind: 'letterParagraph', index, insert: true };
    if (editing?.editingKey === editKey(draft)) return draft;
  }
  return null;
}

/** A new paragraph being written, on a preview page only. */
function ParagraphDraft({ target }: { target: EditTarget }) {
  return (
    <p className="rv-letter-paragraph" data-no-export="">
      <EditableText target={target} text="" />
    </p>
  );
}

/** A shown paragraph, after the new one being written before it (Enter in the one before). */
function Paragraph({
  letter,
  index,
  draftFrom,
}: {
  letter: CoverLetter;
  index: number;
  draftFrom: number;
}) {
  const draft = useParagraphDraft(draftFrom, index);
  return (
    <>
      {draft !== null && <ParagraphDraft target={draft} />}
      <p className="rv-letter-paragraph">
        <EditableText
          target={{ kind: 'letterParagraph', index }}
          text={letter.paragraphs[index] ?? ''}
        />
      </p>
    </>
  );
}

/**
 * After the last paragraph: the new paragraph being written there, or "添加段落" on a preview
 * page.
 */
function MoreParagraphs({ count, draftFrom }: { count: number; draftFrom: number }) {
  const editing = usePageEditing();
  const draft = useParagraphDraft(draftFrom, count);
  if (editing === null) return null;
  if (draft !== null) return <ParagraphDraft target={draft} />;
  const added: EditTarget = { kind: 'letterParagraph', index: count, insert: true };
  return (
    <button
      type="button"
      className="rv-letter-add button-small"
      data-no-export=""
      onClick={() => editing.start(added)}
    >
      添加段落
    </button>
  );
}

function BlockContent({ block, letter }: { block: LetterBlock; letter: CoverLetter }) {
  switch (block.kind) {
    case 'recipient':
      return (
        <>
          <LetterLine letter={letter} field="recipient.company" />
          <LetterLine letter={letter} field="recipient.role" />
          <LetterLine letter={letter} field="recipient.person" />
        </>
      );
    case 'paragraph':
      return (
        <Paragraph letter={letter} index={block.index ?? 0} draftFrom={block.draftFrom ?? 0} />
      );
    case 'more':
      return <MoreParagraphs count={block.index ?? 0} draftFrom={block.draftFrom ?? 0} />;
    default:
      return <LetterLine letter={letter} field={block.kind} />;
  }
}

/** A block of the letter; in the measuring area it carries its key, to be measured. */
function LetterBlockView({
  block,
  letter,
  measuring = false,
}: {
  block: LetterBlock;
  letter: CoverLetter;
  measuring?: boolean;
}) {
  return (
    <div
      className={`rv-letter-block rv-letter-block-${block.kind}`}
      data-pack-block={measuring ? block.key : undefined}
    >
      <BlockContent block={block} letter={letter} />
    </div>
  );
}

// The letter has no side column: its name block spans the page, the picture beside it.
function letterAvatarPosition(templateId: string): AvatarPosition {
  return templateId === 'banner' ? 'left' : 'right';
}

/** The resume's name block, contacts and picture, as the template draws its header. */
function LetterHeader({ document, measuring }: { document: ResumeDocument; measuring: boolean }) {
  const templateId = document.layout.templateId;
  const header = (
    <ResumeHeader
      document={document}
      avatarPosition={letterAvatarPosition(templateId)}
      measuring={measuring}
    />
  );
  return templateId === 'banner' ? <div className="rv-banner">{header}</div> : header;
}

interface LetterSheetProps {
  document: ResumeDocument;
  letter: CoverLetter;
  blocks: LetterBlock[];
  /** The first page carries the name block. */
  first: boolean;
  measuring?: boolean;
}

/** One A4 page of the letter in the resume's theme. */
function LetterSheet({ document, letter, blocks, first, measuring = false }: LetterSheetProps) {
  return (
    <PageElement document={document}>
      <div className="rv-letter">
        {first &&
          (measuring ? (
            <div data-pack-header="">
              <LetterHeader document={document} measuring />
            </div>
          ) : (
            <LetterHeader document={document} measuring={false} />
          ))}
        {blocks.map((block) => (
          <LetterBlockView key={block.key} block={block} letter={letter} measuring={measuring} />
        ))}
      </div>
    </PageElement>
  );
}

/**
 * The page plan of the letter: every block measured off screen as the preview measures a
 * resume (a page's height inside its margins, each block's height), then packed before paint.
 * A letter is a dozen blocks, so each change measures it whole.
 */
function useLetterPlan(document: ResumeDocument, blocks: LetterBlock[]) {
  const measuringRoot = useRef<HTMLDivElement>(null);
  const catalog = useCatalog();
  const fontLoads = useFontLoads();
  const [plan, setPlan] = useState<PagePlan>(() => [blocks.map((_, index) => index)]);
  useLayoutEffect(() => {
    if (measuringRoot.current === null) return;
    const measured = measure(measuringRoot.current);
    const heights = blocks.map((block) => measured.blockHeights.get(block.key) ?? 0);
    setPlan(packPages(heights, measured.headerHeight, 0, measured.capacity));
  }, [
    blocks,
    catalog,
    fontLoads,
    document.theme,
    document.layout.templateId,
    document.content.profile,
    document.avatarDataUrl,
  ]);
  return { plan, measuringRoot };
}

interface CoverLetterPagesProps {
  document: ResumeDocument;
  letter: CoverLetter;
  /** Each finished edit in place, as the text written at its place. */
  onEdit: TextEdit;
  /** Hears the page count after every packing. */
  onPagesChange?: (pages: number) => void;
  /** The fact guard's marks ("标出待核实内容"), never printed. */
  marks?: MarkLookup | null;
}

/**
 * The cover letter on A4 pages in the resume's theme and template header: recipient, date,
 * salutation, paragraphs, closing and signature, each editable in place. A letter longer than
 * a page is drawn on as many as it takes; print and PDF take these pages alone.
 */
export function CoverLetterPages({
  document,
  letter,
  onEdit,
  onPagesChange,
  marks = null,
}: CoverLetterPagesProps) {
  const blocks = useMemo(() => letterBlocks(letter), [letter]);
  const { plan, measuringRoot } = useLetterPlan(document, blocks);
  const pageEditing = usePreviewEditing(onEdit, plan.length);
  useLayoutEffect(() => onPagesChange?.(plan.length), [plan, onPagesChange]);
  return (
    <PageColumn
      id="letter-print-root"
      marks={marks}
      measuringRoot={measuringRoot}
      measuringArea={
        <LetterSheet document={document} letter={letter} blocks={blocks} first measuring />
      }
    >
      {plan.map((indices, pageIndex) => (
        <EditingContext.Provider key={pageIndex} value={pageEditing[pageIndex] ?? null}>
          <LetterSheet
            document={document}
            letter={letter}
            blocks={indices.flatMap((index) => blocks[index] ?? [])}
            first={pageIndex === 0}
          />
        </EditingContext.Provider>
      ))}
    </PageColumn>
  );
}
