/** One answer of a question dialog. */
export interface Choice<C extends string> {
  choice: C;
  label: string;
  primary?: boolean;
}

interface ChoiceButtonsProps<C extends string> {
  choices: readonly Choice<C>[];
  onChoose: (choice: C) => void;
}

/** The answers of a question dialog, one button each, the primary one filled. */
export function ChoiceButtons<C extends string>({ choices, onChoose }: ChoiceButtonsProps<C>) {
  return (
    <div className="import-choices">
      {choices.map(({ choice, label, primary }) => (
        <button
          key={choice}
          type="button"
          className={primary === true ? 'button-primary' : undefined}
          onClick={() => onChoose(choice)}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
