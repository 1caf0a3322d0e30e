import { useEffect, useRef, useState } from 'react';

import { normalizeHexColor } from './themeInputs';

interface ColorInputProps {
  label: string;
  value: unknown;
  onChange: (color: string) => void;
  /**
   * Report only when the picker confirms its colour and when the control loses focus; moving
   * through colours in the picker then only repaints the swatch.
   */
  deferred?: boolean;
}

/**
 * A round swatch with its caption, under an invisible native colour picker. The swatch shows the
 * value as the picker reads it (`normalizeHexColor`). A new value from outside replaces it.
 */
export function ColorInput({ label, value, onChange, deferred = false }: ColorInputProps) {
  const incoming = normalizeHexColor(value);
  const [shown, setShown] = useState(incoming);
  const [seenIncoming, setSeenIncoming] = useState(incoming);
  if (seenIncoming !== incoming) {
    setSeenIncoming(incoming);
    setShown(incoming);
  }

  // React's onChange follows the native `input` event; the picker's confirmation is `change`.
  const inputRef = useRef<HTMLInputElement>(null);
  useEffect(() => {
    const input = inputRef.current;
    if (!deferred || input === null) return;
    const confirm = () => onChange(normalizeHexColor(input.value));
    input.addEventListener('change', confirm);
    return () => input.removeEventListener('change', confirm);
  }, [deferred, onChange]);

  return (
    <label className="color-input" title={label}>
      <span className="color-swatch" style={{ background: shown }}>
        <input
          ref={inputRef}
          type="color"
          aria-label={label}
          value={shown}
          onChange={(event) => {
            setShown(event.target.value);
            if (!deferred) onChange(normalizeHexColor(event.target.value));
          }}
          onBlur={(event) => {
            if (deferred) onChange(normalizeHexColor(event.target.value));
          }}
        />
      </span>
      <span className="color-caption">{label}</span>
    </label>
  );
}
