import type { ReactNode } from 'react';

/**
 * The one look of work in progress (an import, a model call): a pulsing dot before the text.
 */
export function BusyIndicator({ children }: { children: ReactNode }) {
  return (
    <span className="busy-indicator">
      <span className="busy-dot" aria-hidden="true" />
      {children}
    </span>
  );
}
