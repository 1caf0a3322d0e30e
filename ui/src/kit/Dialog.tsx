import { useEffect, useId, useLayoutEffect, useRef } from 'react';
import type { KeyboardEvent as ReactKeyboardEvent, MouseEvent, ReactNode } from 'react';
import { createPortal } from 'react-dom';

interface DialogProps {
  title: string;
  onClose: () => void;
  /** Whether a click on the backdrop closes the dialog. */
  closeOnBackdrop?: boolean;
  /** A class of the backdrop, for a dialog with looks of its own. */
  className?: string;
  children?: ReactNode;
}

const FIELDS =
  'input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled])';
const FOCUSABLE = `${FIELDS}, button:not([disabled]), a[href], [tabindex]:not([tabindex="-1"])`;

/** Where focus goes when a dialog opens: its first field, else its first button, else "×". */
function initialFocus(panel: HTMLElement): HTMLElement | null {
  const body = panel.querySelector('.dialog-body');
  return (
    body?.querySelector<HTMLElement>(FIELDS) ??
    body?.querySelector<HTMLElement>(FOCUSABLE) ??
    panel.querySelector<HTMLElement>(FOCUSABLE)
  );
}

/**
 * Keeps Tab and Shift+Tab inside the panel: past its last control focus wraps to the first,
 * and before the first to the last.
 */
function keepTabInside(event: ReactKeyboardEvent<HTMLElement>) {
  if (event.key !== 'Tab') return;
  const controls = [...event.currentTarget.querySelectorAll<HTMLElement>(FOCUSABLE)];
  const first = controls[0];
  const last = controls.at(-1);
  if (first === undefined || last === undefined) return;
  const active = document.activeElement;
  const inside = active instanceof HTMLElement && event.currentTarget.contains(active);
  if (event.shiftKey && (!inside || active === first)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (!inside || active === last)) {
    event.preventDefault();
    first.focus();
  }
}

/**
 * A modal panel over a backdrop, with a sticky head holding the title and a close button.
 * It owns the focus while open: focus moves into it, Tab stays inside, and on closing focus
 * returns to the control that opened it. Escape closes it. It is drawn into the document's
 * body: the navigation bar's backdrop filter would otherwise become the containing block of
 * the fixed backdrop.
 */
export function Dialog({
  title,
  onClose,
  closeOnBackdrop = false,
  className,
  children,
}: DialogProps) {
  const titleId = useId();
  const panel = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    const opener = document.activeElement;
    if (panel.current !== null) initialFocus(panel.current)?.focus();
    return () => {
      if (opener instanceof HTMLElement && opener.isConnected) opener.focus();
    };
  }, []);

  useEffect(() => {
    const closeOnEscape = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', closeOnEscape);
    return () => window.removeEventListener('keydown', closeOnEscape);
  }, [onClose]);

  // Only a click on the backdrop itself counts. Stopping propagation in the panel instead
  // would also keep its clicks from the window-level link handler.
  const onBackdropClick = (event: MouseEvent<HTMLDivElement>) => {
    if (closeOnBackdrop && event.target === event.currentTarget) onClose();
  };

  return createPortal(
    <div
      className={className === undefined ? 'dialog-backdrop' : `dialog-backdrop ${className}`}
      onClick={onBackdropClick}
    >
      <div
        ref={panel}
        className="dialog-panel"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        onKeyDown={keepTabInside}
      >
        <header className="dialog-head">
          <h2 className="dialog-title" id={titleId}>
            {title}
          </h2>
          <button
            type="button"
            className="icon-button"
            aria-label="关闭"
            title="关闭"
            onClick={onClose}
          >
            ×
          </button>
        </header>
        <div className="dialog-body">{children}</div>
      </div>
    </div>,
    document.body,
  );
}
