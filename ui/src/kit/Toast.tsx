import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { KeyboardEvent as ReactKeyboardEvent, ReactNode } from 'react';

/** A button beside a toast's text, such as "撤销". */
export interface ToastAction {
  label: string;
  run: () => void;
}

/** One short outcome line. */
export interface ToastContent {
  /** New for every toast, so a repeated text shows (and is timed) anew. */
  key: number;
  text: string;
  action?: ToastAction;
}

/** How long a toast stays while neither the pointer nor the keyboard is on it. */
export const TOAST_MS = 6000;
/** A toast with an action stays longer: the user has to reach it. */
export const TOAST_WITH_ACTION_MS = 10000;

interface ToastProps {
  toast: ToastContent | null;
  onDismiss: () => void;
}

function CloseIcon() {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <path d="M2 2l8 8M10 2l-8 8" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
    </svg>
  );
}

/** One toast, timed from when it shows; a new toast is a new box with a timer of its own. */
function ToastBox({ toast, onDismiss }: { toast: ToastContent; onDismiss: () => void }) {
  // The pointer resting on it or focus inside it holds the toast until they leave.
  const [hovered, setHovered] = useState(false);
  const [focused, setFocused] = useState(false);
  const timeout = toast.action === undefined ? TOAST_MS : TOAST_WITH_ACTION_MS;
  useEffect(() => {
    if (hovered || focused) return undefined;
    const timer = window.setTimeout(onDismiss, timeout);
    return () => window.clearTimeout(timer);
  }, [hovered, focused, timeout, onDismiss]);

  const onKeyDown = (event: ReactKeyboardEvent) => {
    if (event.key === 'Escape') {
      event.stopPropagation();
      onDismiss();
    }
  };

  return (
    <div
      className={`toast${toast.action === undefined ? '' : ' toast-with-action'}`}
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
      onFocus={() => setFocused(true)}
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget)) setFocused(false);
      }}
      onKeyDown={onKeyDown}
    >
      <span className="toast-text">{toast.text}</span>
      {toast.action !== undefined && (
        <button type="button" className="button-small toast-action" onClick={toast.action.run}>
          {toast.action.label}
        </button>
      )}
      <button type="button" className="toast-close" aria-label="关闭提示" onClick={onDismiss}>
        <CloseIcon />
      </button>
    </div>
  );
}

/**
 * The outcome of the user's latest action, near the bottom of the window where it is seen
 * however far the page is scrolled. The live region stays in the document, so screen readers
 * announce each new text. A toast goes by itself after a while (never while the pointer rests
 * on it or focus is inside it), by its close button, or by Escape from within.
 */
export function Toast({ toast, onDismiss }: ToastProps) {
  return (
    <div className="toast-region" role="status" aria-live="polite">
      {toast !== null && <ToastBox key={toast.key} toast={toast} onDismiss={onDismiss} />}
    </div>
  );
}

export interface ToastControl {
  toast: ToastContent | null;
  /** Shows `text` in place of any toast; an empty text only takes the toast away. */
  show: (text: string, action?: ToastAction) => void;
  dismiss: () => void;
  /** The toast to render in the page. */
  element: ReactNode;
}

/** One toast of a page: each new outcome replaces the one before. */
export function useToast(): ToastControl {
  const [toast, setToast] = useState<ToastContent | null>(null);
  const shown = useRef(0);
  const show = useCallback((text: string, action?: ToastAction) => {
    shown.current += 1;
    setToast(text === '' ? null : { key: shown.current, text, action });
  }, []);
  const dismiss = useCallback(() => setToast(null), []);
  const element = useMemo(() => <Toast toast={toast} onDismiss={dismiss} />, [toast, dismiss]);
  return { toast, show, dismiss, element };
}
