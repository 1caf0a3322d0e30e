import { useEffect, useRef } from 'react';

import type { ArchiveUndoStep } from '../bridge';
import type { ToastControl } from '../kit/Toast';

/**
 * Tells each new deletion in the toast, with "撤销" beside it. That "撤销" belongs to its
 * deletion: once another edit is the newest one that can be taken back (or none is), the
 * toast goes, so the button never takes back something else.
 */
export function useDeletionToast(
  newest: ArchiveUndoStep | null,
  toast: ToastControl,
  undo: () => void,
): void {
  const newestNumber = newest?.number ?? 0;
  // Steps from before the page was shown are not news.
  const told = useRef(newestNumber);
  const toastStep = useRef<number | null>(null);
  const latest = useRef({ toast, undo });
  useEffect(() => {
    latest.current = { toast, undo };
  });

  useEffect(() => {
    const { toast: control, undo: takeBack } = latest.current;
    if (newest !== null && newest.number > told.current) {
      told.current = newest.number;
      if (newest.kind === 'delete') {
        toastStep.current = newest.number;
        control.show(`已删除「${newest.title}」`, { label: '撤销', run: takeBack });
        return;
      }
    }
    if (toastStep.current !== null && toastStep.current !== newestNumber) {
      toastStep.current = null;
      if (control.toast?.action !== undefined) control.dismiss();
    }
  }, [newest, newestNumber]);
}
