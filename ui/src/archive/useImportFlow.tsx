import { useState } from 'react';
import type { ReactNode } from 'react';

import { importApi, messageOf } from '../bridge';
import type { ImportAnswer, ImportStep, PickedImportFile } from '../bridge';
import { useCatalog } from '../state/catalog';
import { ImportChoiceDialog } from './ImportChoiceDialog';
import { ImportReviewDialog } from './ImportReviewDialog';

/** A step the core holds the import at until the user answers it. */
type WaitingStep = Extract<ImportStep, { kind: 'choose' | 'review' }>;

/**
 * Where the import stands on the page: none, the file dialog open, the core reading the file
 * ("导入中…"), an answer on its way, or the step the core waits at.
 */
type ImportFlow = { kind: 'idle' | 'picking' | 'loading' | 'answering' } | WaitingStep;

interface ImportFlowOptions {
  /** The page's outcome line; "" takes it away. */
  onMessage: (text: string) => void;
  /** The import came in: merged (null) or opened as new, with the name to offer. */
  onTakenIn: (pendingName: string | null) => void;
}

/**
 * "导入" on the archive page, as a view of the core's import flow: the core holds the
 * imported archive and names each step; the page draws the step, sends the user's answer
 * and shows how the import ended.
 */
export function useImportFlow({ onMessage, onTakenIn }: ImportFlowOptions) {
  // The import's own text for a failure that brings none.
  const importFailed = useCatalog()?.messages.importFailed ?? '';
  const [flow, setFlow] = useState<ImportFlow>({ kind: 'idle' });

  const show = (step: ImportStep) => {
    // A later import took this one's place, and its own steps are on screen.
    if (step.kind === 'superseded') return;
    if (step.kind === 'choose' || step.kind === 'review') {
      setFlow(step);
      if (step.message !== '') onMessage(step.message);
      return;
    }
    setFlow({ kind: 'idle' });
    if (step.kind === 'merged') onTakenIn(null);
    if (step.kind === 'openedAsNew') onTakenIn(step.pendingName);
    onMessage(step.message);
  };

  const fail = (error: unknown) => {
    setFlow({ kind: 'idle' });
    onMessage(messageOf(error, importFailed));
  };

  /** "导入", with the file the user picks, or one the desktop asked to open. */
  const start = async (chooseFile: () => Promise<PickedImportFile | null>) => {
    setFlow({ kind: 'picking' });
    onMessage('');
    try {
      const file = await chooseFile();
      if (file === null) {
        setFlow({ kind: 'idle' });
        return;
      }
      // "导入中…" and "停止" only from here: while the file dialog is open there is nothing to stop.
      setFlow({ kind: 'loading' });
      show(await importApi.start(file));
    } catch (error) {
      fail(error);
    }
  };

  const stop = () => void importApi.stop().catch(() => undefined);

  const answer = (id: string, reply: ImportAnswer) => {
    setFlow({ kind: 'answering' });
    importApi.answer(id, reply).then(show, fail);
  };

  let dialog: ReactNode = null;
  if (flow.kind === 'choose') {
    const { id } = flow;
    dialog = (
      <ImportChoiceDialog
        archiveLabel={flow.archiveLabel}
        choices={flow.choices}
        onChoose={(choice) => answer(id, { kind: 'choose', choice })}
      />
    );
  } else if (flow.kind === 'review') {
    const { id } = flow;
    dialog = (
      <ImportReviewDialog
        review={flow.review}
        mode={flow.mode}
        backLabel={flow.back === 'choice' ? '返回' : '取消导入'}
        onConfirm={(accepted) => answer(id, { kind: 'confirm', accepted })}
        onBack={() => answer(id, { kind: 'back' })}
      />
    );
  }

  return {
    /** The core reads the file: "导入中…" with "停止". */
    loading: flow.kind === 'loading',
    /** The file dialog is open: the button waits, without saying that an import runs. */
    picking: flow.kind === 'picking',
    start,
    stop,
    dialog,
  };
}
