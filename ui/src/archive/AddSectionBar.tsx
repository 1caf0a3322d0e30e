import { useCatalog } from '../state/catalog';

interface AddSectionBarProps {
  kind: string;
  onKindChange: (kind: string) => void;
  onAdd: () => void;
}

/** The kind selector and the button that appends a section of that kind. */
export function AddSectionBar({ kind, onKindChange, onAdd }: AddSectionBarProps) {
  const sectionKinds = useCatalog()?.sectionKinds ?? [];
  return (
    <div className="card add-section-bar">
      <select
        aria-label="板块类型"
        value={kind}
        onChange={(event) => onKindChange(event.target.value)}
      >
        {sectionKinds.map((entry) => (
          <option key={entry.type} value={entry.type}>
            {entry.title}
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
