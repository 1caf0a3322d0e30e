import { useEffect, useId } from 'react';
import type { MouseEvent, ReactNode } from 'react';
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

/**
 * A modal panel over a backdrop, with a sticky head holding the title and a close button.
 * Escape closes it. It is drawn into the document's body: the navigation bar's backdrop
 * filter would otherwise become the containing block of the fixed backdrop.
 */
export function Dialog({
  title,
  onClose,
  closeOnBackdrop = false,
  className,
  children,
}: DialogProps) {
  const titleId = useId();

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
      <div className="dialog-panel" role="dialog" aria-modal="true" aria-labelledby={titleId}>
        <header className="dialog-head">
          <h2 className="dialog-title" id={titleId}>
            {title}
          </h2>
          <button type="button" className="icon-button" aria-label="关闭" onClick={onClose}>
            ×
          </button>
        </header>
        <div className="dialog-body">{children}</div>
      </div>
    </div>,
    document.body,
  );
}
