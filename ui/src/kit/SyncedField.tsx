import { useEffect, useEffectEvent, useRef, useState } from 'react';
import type { ChangeEvent, FocusEvent, InputHTMLAttributes, TextareaHTMLAttributes } from 'react';

/**
 * Text that belongs to the core's state but is typed here. While the field has focus it
 * shows its own text, so a fast typist never loses or reorders a character to a round
 * trip; without focus it follows the state. `commit` sends each change to the core; when
 * the core refuses one (its promise rejects), the field goes back to the state's text.
 */
export function useSyncedText(value: string, commit: (text: string) => Promise<unknown>) {
  const [draft, setDraft] = useState(value);
  const focused = useRef(false);
  const latest = useRef(value);

  useEffect(() => {
    latest.current = value;
    if (!focused.current) setDraft(value);
  }, [value]);

  return {
    value: draft,
    onChange: (event: ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => {
      const text = event.target.value;
      setDraft(text);
      commit(text).catch(() => setDraft(latest.current));
    },
    onFocus: () => {
      focused.current = true;
    },
    onBlur: () => {
      focused.current = false;
      setDraft(latest.current);
    },
  };
}

type InputProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange'>;
type TextAreaProps = Omit<TextareaHTMLAttributes<HTMLTextAreaElement>, 'value' | 'onChange'>;

interface SyncedProps<E> {
  value: string;
  onCommit: (text: string) => Promise<unknown>;
  /**
   * The text the field shows, at first and after each change: every keystroke, and the state's
   * text whenever the field follows it. For a part that reacts to typing before the state has it.
   */
  onShownTextChange?: (text: string) => void;
  onFocus?: (event: FocusEvent<E>) => void;
  onBlur?: (event: FocusEvent<E>) => void;
}

/** The value and handlers of a synced field, chained with the caller's own focus handlers. */
function useSyncedProps<E extends HTMLInputElement | HTMLTextAreaElement>({
  value,
  onCommit,
  onShownTextChange,
  onFocus,
  onBlur,
}: SyncedProps<E>) {
  const synced = useSyncedText(value, onCommit);
  const reportShownText = useEffectEvent((text: string) => onShownTextChange?.(text));
  useEffect(() => reportShownText(synced.value), [synced.value]);
  return {
    value: synced.value,
    onChange: synced.onChange,
    onFocus: (event: FocusEvent<E>) => {
      synced.onFocus();
      onFocus?.(event);
    },
    onBlur: (event: FocusEvent<E>) => {
      synced.onBlur();
      onBlur?.(event);
    },
  };
}

/** A single-line field bound to core state (see `useSyncedText`). */
export function SyncedInput({
  value,
  onCommit,
  onShownTextChange,
  onFocus,
  onBlur,
  ...rest
}: InputProps & SyncedProps<HTMLInputElement>) {
  return (
    <input {...rest} {...useSyncedProps({ value, onCommit, onShownTextChange, onFocus, onBlur })} />
  );
}

/** A multi-line field bound to core state (see `useSyncedText`). */
export function SyncedTextArea({
  value,
  onCommit,
  onShownTextChange,
  onFocus,
  onBlur,
  ...rest
}: TextAreaProps & SyncedProps<HTMLTextAreaElement>) {
  return (
    <textarea
      {...rest}
      {...useSyncedProps({ value, onCommit, onShownTextChange, onFocus, onBlur })}
    />
  );
}
