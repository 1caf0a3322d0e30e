import type { ReactNode } from 'react';

interface FieldGroupProps {
  className?: string;
  children: ReactNode;
}

/**
 * Fields that belong together, as a form of their own that is never submitted. On every
 * keystroke the web engine's form tracking reads all the fields of the edited one's form, or
 * every field outside any form: grouped, a keystroke costs the same however long the archive.
 */
export function FieldGroup({ className, children }: FieldGroupProps) {
  return (
    <form className={className} onSubmit={(event) => event.preventDefault()}>
      {children}
    </form>
  );
}
