interface NamingCardProps {
  pendingName: string;
  onPendingNameChange: (name: string) => void;
  onNameAndSave: () => void;
}

/** Shown while the open archive has no name: saving first needs one. */
export function NamingCard({ pendingName, onPendingNameChange, onNameAndSave }: NamingCardProps) {
  return (
    <section className="card naming-card">
      <p className="naming-text">当前档案尚未命名，保存前请先命名：</p>
      <div className="naming-row">
        <input
          type="text"
          placeholder="档案名称"
          value={pendingName}
          onChange={(event) => onPendingNameChange(event.target.value)}
        />
        <button type="button" className="button-primary" onClick={onNameAndSave}>
          命名并保存
        </button>
      </div>
    </section>
  );
}
