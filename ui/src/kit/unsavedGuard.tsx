import { useCallback, useEffect, useRef, useState } from 'react';
import type { ReactNode } from 'react';

import { useAppState } from '../state/AppState';
import { ChoiceButtons } from './ChoiceButtons';
import type { Choice } from './ChoiceButtons';
import { Dialog } from './Dialog';
import { archiveApi } from '../bridge';

/** What the user wants done with unsaved archive edits before going on. */
export type UnsavedChoice = 'save' | 'discard' | 'cancel';

const CHOICES: Choice<UnsavedChoice>[] = [
  { choice: 'save', label: '保存', primary: true },
  { choice: 'discard', label: '不保存' },
  { choice: 'cancel', label: '取消' },
];

/** The question a page asks before unsaved archive edits would be dropped. */
export function unsavedQuestion(name: string | null): string {
  return name === null
    ? '当前档案尚未保存。继续之前要保存吗？'
    : `档案「${name}」有未保存的更改。继续之前要保存吗？`;
}

interface UnsavedChangesDialogProps {
  name: string | null;
  onChoose: (choice: UnsavedChoice) => void;
}

/** The modal "未保存的更改"; closing it, by its × or Escape, cancels. */
export function UnsavedChangesDialog({ name, onChoose }: UnsavedChangesDialogProps) {
  return (
    <Dialog title="未保存的更改" onClose={() => onChoose('cancel')}>
      <p className="unsaved-text">{unsavedQuestion(name)}</p>
      <ChoiceButtons choices={CHOICES} onChoose={onChoose} />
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

/** Asks before unsaved archive edits would be dropped: save and go on, go on, or stay. */
export function useUnsavedGuard({ onMessage, onNeedName }: UnsavedGuardOptions): UnsavedGuard {
  const { dirty, fileXPath } = useAppState();
  const [answer, setAnswer] = useState<((choice: UnsavedChoice) => void) | null>(null);
  // Read when asked, after awaits: the newest values, not those of an older render.
  const latest = useRef({ dirty, fileXPath, onMessage, onNeedName });
  useEffect(() => {
    latest.current = { dirty, fileXPath, onMessage, onNeedName };
  });

  const confirmLeave = useCallback(async () => {
    if (!latest.current.dirty) return true;
    const choice = await new Promise<UnsavedChoice>((resolve) => setAnswer(() => resolve));
    setAnswer(null);
    if (choice !== 'save') return choice === 'discard';
    if (latest.current.fileXPath === null) {
      latest.current.onNeedName();
      return false;
    }
    try {
      const outcome = await archiveApi.save();
      latest.current.onMessage(outcome.message);
      return outcome.ok;
    } catch {
      latest.current.onMessage('保存失败');
      return false;
    }
  }, []);

  const dialog =
    answer === null ? null : <UnsavedChangesDialog name={fileXPath} onChoose={answer} />;
  return { confirmLeave, dialog };
}
