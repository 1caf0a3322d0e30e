import type { FactClaim } from './bridge';

/** A claim as the core reports it, for tests: an invented "45%" in a work highlight. */
export function factClaim(overrides: Partial<FactClaim> = {}): FactClaim {
  return {
    kind: 'figure',
    text: '45%',
    sectionId: 'exp',
    sectionTitle: '工作经历',
    item: 0,
    field: 'highlights[1]',
    context: '延迟降低45%',
    start: 4,
    end: 7,
    ...overrides,
  };
}
