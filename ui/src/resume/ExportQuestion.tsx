import { useCallback, useState } from 'react';
import type { ReactNode } from 'react';

import { ChoiceButtons } from '../kit/ChoiceButtons';
import type { Choice } from '../kit/ChoiceButtons';
import { Dialog } from '../kit/Dialog';

/** The answers to the core's question before an export: go on, look at the claims first, or neither. */
export type ExportAnswer = 'export' | 'review' | 'cancel';

const CHOICES: Choice<ExportAnswer>[] = [
  { choice: 'export', label: '导出', primary: true },
  { choice: 'review', label: '先查看' },
];

interface ExportQuestionDialogProps {
  question: string;
  onChoose: (answer: ExportAnswer) => void;
}

/** The core's question before an export; closing it, by its × or Escape, exports nothing. */
export function ExportQuestionDialog({ question, onChoose }: ExportQuestionDialogProps) {
  return (
    <Dialog title="导出前核实" onClose={() => onChoose('cancel')}>
      <p>{question}</p>
      <ChoiceButtons choices={CHOICES} onChoose={onChoose} />
    </Dialog>
  );
}

export interface ExportQuestion {
  /** Asks `question` and resolves with the answer. */
  ask: (question: string) => Promise<ExportAnswer>;
  /** The question, while it is asked; render it in the page. */
  dialog: ReactNode;
}

/** The question of the check before an export, asked in the app's own dialog. */
export function useExportQuestion(): ExportQuestion {
  const [asked, setAsked] = useState<{
    question: string;
    answer: (answer: ExportAnswer) => void;
  } | null>(null);
  const ask = useCallback(
    (question: string) =>
      new Promise<ExportAnswer>((resolve) =>
        setAsked({
          question,
          answer: (answer) => {
            setAsked(null);
            resolve(answer);
          },
        }),
      ),
    [],
  );
  const dialog =
    asked === null ? null : (
      <ExportQuestionDialog question={asked.question} onChoose={asked.answer} />
    );
  return { ask, dialog };
}
