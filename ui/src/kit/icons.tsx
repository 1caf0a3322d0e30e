import type { ReactNode } from 'react';

// Drawn on a 24-unit grid and shown at 18 px; styles.css keeps the stroke at 2 px.
function Icon({ children }: { children: ReactNode }) {
  return (
    <svg
      className="icon"
      width={18}
      height={18}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {children}
    </svg>
  );
}

export function HelpIcon() {
  return (
    <Icon>
      <circle cx="12" cy="12" r="10" />
      <path d="M9.1 9a3 3 0 0 1 5.8 1c0 2-2.9 2.6-2.9 4" />
      <path d="M12 17.5h.01" />
    </Icon>
  );
}

export function MoonIcon() {
  return (
    <Icon>
      <path d="M21 12.8A9 9 0 1 1 11.2 3a7 7 0 0 0 9.8 9.8z" />
    </Icon>
  );
}

const SUN_RAYS = Array.from({ length: 8 }, (_, index) => index * 45);

export function SunIcon() {
  return (
    <Icon>
      <circle cx="12" cy="12" r="4" />
      {SUN_RAYS.map((angle) => (
        <path key={angle} d="M12 2v2.5" transform={`rotate(${angle} 12 12)`} />
      ))}
    </Icon>
  );
}
