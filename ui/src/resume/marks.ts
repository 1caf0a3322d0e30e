import type { DiffSpan, EditTarget, FactClaim, ResumeDiff } from '../bridge';

/** What the preview marks in one text: the diff's runs, the claims, or both. */
export interface TextMarks {
  spans?: DiffSpan[];
  /** The core found the text rewritten: the old text is shown whole, above the new. */
  rewritten?: boolean;
  claims?: { start: number; end: number }[];
}

/** The marks of the preview's texts, by `markKey`. */
export type MarkLookup = ReadonlyMap<string, TextMarks>;

/** One piece of a marked text as the preview draws it. */
export interface MarkedRun {
  text: string;
  /** "rewritten": the whole old text of a rewritten text, drawn on its own line above. */
  change?: 'inserted' | 'removed' | 'rewritten';
  /** The archive does not hold it. */
  claim?: boolean;
}

/** The place the core gives the cover letter's claims: sectionId "coverLetter", item -1. */
const COVER_LETTER_SECTION_ID = 'coverLetter';

function keyOf(sectionId: string, item: number, field: string): string {
  return JSON.stringify([sectionId, item, field]);
}

/** The key of the text a preview target shows, as the core names places; null for none. */
export function markKey(target: EditTarget): string | null {
  switch (target.kind) {
    case 'profile':
      return keyOf('', -1, target.field);
    case 'sectionTitle':
      return keyOf(target.sectionId, -1, 'title');
    case 'itemField':
      return keyOf(target.sectionId, target.item, target.field);
    case 'bullet':
      return target.insert === true
        ? null
        : keyOf(target.sectionId, target.item, `${target.field}[${target.bullet}]`);
    case 'letter':
      return keyOf(COVER_LETTER_SECTION_ID, -1, target.field);
    case 'letterParagraph':
      return target.insert === true
        ? null
        : keyOf(COVER_LETTER_SECTION_ID, -1, `paragraphs[${target.index}]`);
    case 'link':
      return null;
  }
}

/** The marks of the claims and of the diff's texts, together where both touch one text. */
export function buildMarks(claims: readonly FactClaim[], diff: ResumeDiff | null): MarkLookup {
  const marks = new Map<string, TextMarks>();
  const entry = (key: string) => {
    const found = marks.get(key);
    if (found !== undefined) return found;
    const created: TextMarks = {};
    marks.set(key, created);
    return created;
  };
  for (const text of diff?.texts ?? []) {
    const marked = entry(keyOf(text.sectionId, text.item, text.field));
    marked.spans = text.spans;
    if (text.rewritten) marked.rewritten = true;
  }
  for (const claim of claims) {
    const marked = entry(keyOf(claim.sectionId, claim.item, claim.field));
    marked.claims = [...(marked.claims ?? []), { start: claim.start, end: claim.end }];
  }
  return marks;
}

/** Whether [start, end) of the new text overlaps a claim. */
function claimed(claims: readonly { start: number; end: number }[], start: number, end: number) {
  return claims.some((claim) => claim.start < end && start < claim.end);
}

/**
 * `text` cut into runs: the diff's runs when they add up to `text` (a diff of another version
 * is ignored), each run of the new text cut again where a claim starts or ends.
 */
export function markedRuns(text: string, marks: TextMarks): MarkedRun[] {
  const shown = (marks.spans ?? []).filter((span) => span.change !== 'removed');
  const spansFit = marks.spans !== undefined && shown.map((span) => span.text).join('') === text;
  const spans: DiffSpan[] = spansFit ? marks.spans! : [{ change: 'same', text }];
  const claims = marks.claims ?? [];
  const cuts = claims.flatMap((claim) => [claim.start, claim.end]);
  const runs: MarkedRun[] = [];
  let offset = 0;
  for (const span of spans) {
    const change = span.change === 'same' ? undefined : span.change;
    if (span.change === 'removed') {
      runs.push({ text: span.text, change: marks.rewritten === true ? 'rewritten' : 'removed' });
      continue;
    }
    const end = offset + span.text.length;
    const bounds = [offset, ...cuts.filter((cut) => cut > offset && cut < end), end];
    for (let index = 0; index + 1 < bounds.length; index += 1) {
      const from = bounds[index]!;
      const to = bounds[index + 1]!;
      const run: MarkedRun = { text: text.slice(from, to) };
      if (change !== undefined) run.change = change;
      if (claimed(claims, from, to)) run.claim = true;
      runs.push(run);
    }
    offset = end;
  }
  return runs.filter((run) => run.text !== '');
}

/**
 * The runs of a text the template shows rewritten (an English date): the claims and changes the
 * core found in the stored text cannot be placed in the shown one, so a claim anywhere marks the
 * whole shown text, and a change shows the earlier text's shown form removed before it.
 */
export function markedShownRuns(
  stored: string,
  marks: TextMarks,
  shownAs: (stored: string) => string,
): MarkedRun[] {
  const runs = markedRuns(stored, marks);
  const current: MarkedRun = { text: shownAs(stored) };
  if (runs.some((run) => run.claim === true)) current.claim = true;
  const changed = runs.filter((run) => run.change !== undefined);
  if (changed.length === 0) return [current];
  const earlier = runs
    .filter((run) => run.change !== 'inserted')
    .map((run) => run.text)
    .join('');
  const rewritten = changed.some((run) => run.change === 'rewritten');
  const before: MarkedRun = { text: shownAs(earlier), change: rewritten ? 'rewritten' : 'removed' };
  const after: MarkedRun = { ...current, change: 'inserted' };
  return [before, after].filter((run) => run.text !== '');
}
