import { createContext, useContext, useLayoutEffect, useRef } from 'react';
import type { KeyboardEvent, MouseEvent, ReactNode } from 'react';

import { editKey, nextTarget } from './editing';
import type { EditTarget } from '../bridge';
import { useMarkedText } from './PreviewMarks';

/** Editing on one preview page; absent in the measuring area and in print. */
export interface PageEditing {
  /** The key of the target being edited on this page, or null. */
  editingKey: string | null;
  start: (target: EditTarget) => void;
  /**
   * Ends the edit: `text` null cancels; `next` true asks for a new bullet (or letter paragraph)
   * after this one.
   */
  finish: (target: EditTarget, text: string | null, next: boolean) => void;
}

export const EditingContext = createContext<PageEditing | null>(null);

/** The page's editing, for drawing parts that only exist while editing (a new bullet). */
export function usePageEditing(): PageEditing | null {
  return useContext(EditingContext);
}

function selectAll(element: HTMLElement) {
  const range = document.createRange();
  range.selectNodeContents(element);
  const selection = window.getSelection();
  selection?.removeAllRanges();
  selection?.addRange(range);
}

interface TextEditorProps {
  target: EditTarget;
  text: string;
  editing: PageEditing;
}

/**
 * The text in place, editable as plain text: Enter or leaving commits, Escape cancels. In a
 * bullet or a letter's paragraph, Enter also asks for a new one after it. React does not own the typed text: the
 * element is filled once when it appears.
 */
function TextEditor({ target, text, editing }: TextEditorProps) {
  const element = useRef<HTMLSpanElement>(null);
  const finished = useRef(false);

  useLayoutEffect(() => {
    const editor = element.current;
    if (editor === null) return;
    editor.textContent = text;
    editor.focus();
    selectAll(editor);
    // Filled once: later renders must not reset what the user types.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const finish = (commit: boolean, next = false) => {
    if (finished.current) return;
    finished.current = true;
    editing.finish(target, commit ? (element.current?.textContent ?? '') : null, next);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      finish(true, nextTarget(target) !== null);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      finish(false);
    }
  };

  return (
    <span
      ref={element}
      className="rv-editable rv-editing"
      contentEditable="plaintext-only"
      suppressContentEditableWarning
      role="textbox"
      data-no-export=""
      onKeyDown={onKeyDown}
      onBlur={() => finish(true)}
    />
  );
}

interface EditableTextProps {
  target: EditTarget;
  /** The stored text, which the editor starts from. */
  text: string;
  /** How the text shows at rest (with its links), when that is not the text itself. */
  children?: ReactNode;
  /**
   * The text as the template writes it (an English date, a default title in English); marks
   * on a text shown rewritten cover all of it.
   */
  shownAs?: (stored: string) => string;
}

/**
 * A text of the resume as the preview shows it. On a preview page it can be edited in place:
 * a click or Enter opens it. Elsewhere (measuring, print) it is just the text.
 */
export function EditableText({ target, text, children, shownAs }: EditableTextProps) {
  const editing = useContext(EditingContext);
  const shown = useMarkedText(target, text, shownAs) ?? children ?? shownAs?.(text) ?? text;
  if (editing === null) return <>{shown}</>;
  if (editing.editingKey === editKey(target))
    return <TextEditor target={target} text={text} editing={editing} />;
  const open = (event: MouseEvent | KeyboardEvent) => {
    // A link in the text would open the browser; here a click edits.
    event.preventDefault();
    event.stopPropagation();
    editing.start(target);
  };
  return (
    <span
      className="rv-editable"
      tabIndex={0}
      onClick={open}
      onKeyDown={(event) => {
        if (event.key === 'Enter') open(event);
      }}
    >
      {shown}
    </span>
  );
}
