import { useEffect, useRef } from 'react';

interface NamingCardProps {
  /** Each new value puts the keyboard into the name field (0: never). */
  focusRequest?: number;
  pendingName: string;
  onPendingNameChange: (name: string) => void;
  onNameAndSave: () => void;
}

/** Shown while the open archive has no name: saving first needs one. */
export function NamingCard({
  focusRequest = 0,
  pendingName,
  onPendingNameChange,
  onNameAndSave,
}: NamingCardProps) {
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (focusRequest > 0) field.current?.focus();
  }, [focusRequest]);
  return (
    <section className="card naming-card">
      <p className="naming-text">当前档案尚未命名，保存前请先命名：</p>
      <div className="naming-row">
        <input
          ref={field}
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
