import { useState } from 'react';

import { readTypedNumber, settleTypedNumber } from './themeInputs';

interface NumberInputProps {
  value: number;
  /** Receives every number the field forms while typed, and the settled one when it is left. */
  onChange: (value: number) => void;
  step?: number;
  disabled?: boolean;
  /** The accessible name. */
  label: string;
  className?: string;
}

/**
 * A numeric field that keeps the typed text as it is, so "-" or "1." can be typed on the way to
 * a number. A new value from outside replaces the text, unless it is the number the text
 * already stands for (the echo of what this field reported).
 */
export function NumberInput({
  value,
  onChange,
  step = 1,
  disabled = false,
  label,
  className,
}: NumberInputProps) {
  const [text, setText] = useState(() => String(value));
  const [seenValue, setSeenValue] = useState(value);
  if (!Object.is(seenValue, value)) {
    setSeenValue(value);
    if (readTypedNumber(text) !== value) setText(String(value));
  }

  return (
    <input
      type="number"
      className={className}
      aria-label={label}
      min={0}
      step={step}
      disabled={disabled}
      value={text}
      onChange={(event) => {
        const typed = event.target.value;
        setText(typed);
        const number = readTypedNumber(typed);
        if (number !== null) onChange(number);
      }}
      onBlur={(event) => {
        const settled = settleTypedNumber(event.target.value);
        setText(String(settled));
        onChange(settled);
      }}
    />
  );
}
