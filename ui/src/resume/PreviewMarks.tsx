import { createContext, useContext } from 'react';
import type { ReactNode } from 'react';

import type { EditTarget } from '../bridge';
import { markKey, markedRuns, markedShownRuns } from './marks';
import type { MarkLookup, MarkedRun } from './marks';

/**
 * What the preview pages mark: claims to verify and the changes since an earlier version.
 * Absent in the measuring area, so marks never change the pagination (a page on screen grows
 * to hold the removed text they add); in print every mark is plain text again and removed
 * text is left out (`data-print-plain`, `data-no-export`).
 */
export const PreviewMarksContext = createContext<MarkLookup | null>(null);

const CLAIM_TITLE = '档案中找不到，请核实';

function MarkedRunView({ run }: { run: MarkedRun }) {
  const text =
    run.claim === true ? (
      <mark className="rv-claim" title={CLAIM_TITLE} data-print-plain="">
        {run.text}
      </mark>
    ) : (
      run.text
    );
  if (run.change === 'inserted')
    return (
      <ins className="rv-inserted" data-print-plain="">
        {text}
      </ins>
    );
  if (run.change === 'removed' || run.change === 'rewritten')
    return (
      <del
        className={run.change === 'rewritten' ? 'rv-removed rv-rewritten' : 'rv-removed'}
        data-no-export=""
      >
        {run.text}
      </del>
    );
  return <>{text}</>;
}

/**
 * The marked form of a text the preview shows at `target` (written by `shownAs` when the template
 * rewrites it), or null when it has no marks.
 */
export function useMarkedText(
  target: EditTarget,
  text: string,
  shownAs?: (stored: string) => string,
): ReactNode | null {
  const lookup = useContext(PreviewMarksContext);
  const key = lookup === null ? null : markKey(target);
  const marks = key === null ? undefined : lookup?.get(key);
  if (marks === undefined) return null;
  const runs =
    shownAs === undefined || shownAs(text) === text
      ? markedRuns(text, marks)
      : markedShownRuns(text, marks, shownAs);
  return runs.map((run, index) => <MarkedRunView key={index} run={run} />);
}
