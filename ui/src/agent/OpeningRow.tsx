import { useState } from 'react';
import type { ReactNode } from 'react';

interface OpeningRowProps {
  /** The row's own class beside "agent-row", and its line's. */
  className: string;
  toggleClassName: string;
  text: string;
  /** What the row opens to; drawn only while open. */
  children: ReactNode;
}

/** A report after a run: one closed line in the feed that opens to what it reports. */
export function OpeningRow({ className, toggleClassName, text, children }: OpeningRowProps) {
  const [open, setOpen] = useState(false);
  return (
    <div className={`agent-row ${className}`}>
      <button
        type="button"
        className={toggleClassName}
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        {`· ${text} ${open ? '▾' : '▸'}`}
      </button>
      {open && children}
    </div>
  );
}
