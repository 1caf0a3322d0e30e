/** A claim of the resume that its archive does not hold, as the core's fact guard reports it. */
export interface FactClaim {
  /** "figure", "date", "organisation", "title", "skill" or "product" (a work named in 《》). */
  kind: string;
  text: string;
  /** "" for the profile. */
  sectionId: string;
  sectionTitle: string;
  /** -1 for the profile. */
  item: number;
  /** "company", "highlights[1]", "phone", … */
  field: string;
  context: string;
  /** Where the claim stands in the field's text, in UTF-16 code units. */
  start: number;
  end: number;
}

/** One run of the core's word diff. */
export interface DiffSpan {
  change: 'same' | 'inserted' | 'removed';
  text: string;
}

/** What changed between two versions of the resume, as the core's diff reports it. */
export interface ResumeDiff {
  /**
   * The changed texts. A rewritten one has two spans, its whole old text removed and its whole
   * new text inserted; the others the word diff.
   */
  texts: {
    sectionId: string;
    item: number;
    field: string;
    rewritten: boolean;
    spans: DiffSpan[];
  }[];
  removed: { sectionId: string; sectionTitle: string; text: string }[];
  sections: {
    sectionId: string;
    title: string;
    change: 'added' | 'removed' | 'shown' | 'hidden';
  }[];
  orderChanged: boolean;
  template: { before: string; after: string } | null;
  theme: { field: string; before: unknown; after: unknown }[];
  changes: number;
}
