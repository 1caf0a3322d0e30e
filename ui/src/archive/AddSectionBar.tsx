import { SECTION_TITLES, SECTION_TYPES } from './sectionTitles';

interface AddSectionBarProps {
  kind: string;
  onKindChange: (kind: string) => void;
  onAdd: () => void;
}

/** The kind selector and the button that appends a section of that kind. */
export function AddSectionBar({ kind, onKindChange, onAdd }: AddSectionBarProps) {
  return (
    <div className="card add-section-bar">
      <select
        aria-label="板块类型"
        value={kind}
        onChange={(event) => onKindChange(event.target.value)}
      >
        {SECTION_TYPES.map((type) => (
          <option key={type} value={type}>
            {SECTION_TITLES[type]}
          </option>
        ))}
      </select>
      <button
        type="button"
        className="icon-button"
        aria-label="添加板块"
        title="添加板块"
        onClick={onAdd}
      >
        +
      </button>
    </div>
  );
}
