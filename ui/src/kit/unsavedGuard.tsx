import { useCallback, useEffect, useRef, useState } from 'react';
import type { ReactNode } from 'react';

import { ChoiceButtons } from './ChoiceButtons';
import type { Choice } from './ChoiceButtons';
import { Dialog } from './Dialog';
import { archiveApi } from '../bridge';
import type { LeaveAnswer, LeaveQuestion } from '../bridge';

interface UnsavedChangesDialogProps {
  question: LeaveQuestion;
  onChoose: (answer: LeaveAnswer) => void;
}

/** The core's question "未保存的更改", drawn as it is; closing it, by its × or Escape, cancels. */
export function UnsavedChangesDialog({ question, onChoose }: UnsavedChangesDialogProps) {
  // The first choice is the one the core proposes.
  const choices: Choice<LeaveAnswer>[] = question.choices.map(({ answer, label }, index) => ({
    choice: answer,
    label,
    primary: index === 0,
  }));
  return (
    <Dialog title={question.title} onClose={() => onChoose('cancel')}>
      <p className="unsaved-text">{question.text}</p>
      <ChoiceButtons choices={choices} onChoose={onChoose} />
    </Dialog>
  );
}

interface UnsavedGuardOptions {
  /** Shows the outcome of a save made on the way. */
  onMessage: (text: string) => void;
  /** The archive has no name: the user chose to save, so show where to name it. */
  onNeedName: () => void;
}

export interface UnsavedGuard {
  /**
   * Resolves true when the page may drop the open archive's edits: there are none, the user
   * chose not to save, or the save succeeded. False when the user cancelled, the archive has
   * no name yet (it is named on the archive page first) or the save failed.
   */
  confirmLeave: () => Promise<boolean>;
  /** The question, while it is asked; render it in the page. */
  dialog: ReactNode;
}

interface Asked {
  question: LeaveQuestion;
  answer: (answer: LeaveAnswer) => void;
}

/**
 * Asks the core's "leave this archive?" question before unsaved archive edits would be dropped,
 * and carries out the answer through the core: save and go on, go on, or stay.
 */
export function useUnsavedGuard({ onMessage, onNeedName }: UnsavedGuardOptions): UnsavedGuard {
  const [asked, setAsked] = useState<Asked | null>(null);
  // Read when answered, after awaits: the newest handlers, not those of an older render.
  const latest = useRef({ onMessage, onNeedName });
  useEffect(() => {
    latest.current = { onMessage, onNeedName };
  });

  const confirmLeave = useCallback(async () => {
    const question = await archiveApi.leaveQuestion('goingOn');
    if (question === null) return true;
    const answer = await new Promise<LeaveAnswer>((resolve) =>
      setAsked({ question, answer: resolve }),
    );
    setAsked(null);
    try {
      const step = await archiveApi.answerLeave(answer);
      if (step.next === 'nameFirst') latest.current.onNeedName();
      else if (step.message !== '') latest.current.onMessage(step.message);
      return step.next === 'leave';
    } catch {
      latest.current.onMessage('保存失败');
      return false;
    }
  }, []);

  const dialog =
    asked === null ? null : (
      <UnsavedChangesDialog question={asked.question} onChoose={asked.answer} />
    );
  return { confirmLeave, dialog };
}
