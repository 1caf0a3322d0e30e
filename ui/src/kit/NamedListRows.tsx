import type { FormEvent, ReactNode } from 'react';

/** The one row of a named list in a special mode, if any: renaming (with its field's text) or confirming a delete. */
export type NamedRowMode =
  { kind: 'rename'; id: string; text: string } | { kind: 'delete'; id: string } | null;

interface RenameRowProps {
  /** The name shown in the field's accessible name. */
  name: string;
  text: string;
  busy: boolean;
  onTextChange: (text: string) => void;
  onConfirm: (text: string) => void;
  onCancel: () => void;
}

/** A row in rename mode: the new name's field with "确定" and "取消". */
export function RenameRow({ name, text, busy, onTextChange, onConfirm, onCancel }: RenameRowProps) {
  const confirm = (event: FormEvent) => {
    event.preventDefault();
    onConfirm(text);
  };
  return (
    <li className="named-list-row">
      <form className="named-list-row-form" onSubmit={confirm}>
        <input
          aria-label={`「${name}」的新名称`}
          value={text}
          disabled={busy}
          autoFocus
          onChange={(event) => onTextChange(event.target.value)}
        />
        <button type="submit" className="button-primary" disabled={busy}>
          确定
        </button>
        <button type="button" onClick={onCancel}>
          取消
        </button>
      </form>
    </li>
  );
}

interface ConfirmDeleteRowProps {
  name: string;
  busy: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

/** A row awaiting the answer to "确定要删除「{name}」吗？": "是" or "否". */
export function ConfirmDeleteRow({ name, busy, onConfirm, onCancel }: ConfirmDeleteRowProps) {
  return (
    <li className="named-list-row">
      <span className="named-list-row-text">
        确定要删除「<strong>{name}</strong>」吗？
      </span>
      <button type="button" className="button-primary" disabled={busy} onClick={onConfirm}>
        是
      </button>
      <button type="button" disabled={busy} onClick={onCancel}>
        否
      </button>
    </li>
  );
}

interface NamedRowProps {
  id: string;
  name: string;
  /** This row's special mode, null when it is shown normally. */
  mode: NamedRowMode;
  busy: boolean;
  onModeChange: (mode: NamedRowMode) => void;
  onOpen: () => void;
  onRename: (newName: string) => void;
  onDelete: () => void;
  /** What the row shows of its entry: the name alone unless given. */
  label?: ReactNode;
  /** Buttons between "重命名" and "删除". */
  moreActions?: ReactNode;
}

/**
 * One entry of a library list: its name with "打开", "重命名" and "删除", or, in its special
 * mode, the rename field or the delete question in its place.
 */
export function NamedRow({
  id,
  name,
  mode,
  busy,
  onModeChange,
  onOpen,
  onRename,
  onDelete,
  label,
  moreActions,
}: NamedRowProps) {
  if (mode?.kind === 'rename') {
    return (
      <RenameRow
        name={name}
        text={mode.text}
        busy={busy}
        onTextChange={(text) => onModeChange({ ...mode, text })}
        onConfirm={onRename}
        onCancel={() => onModeChange(null)}
      />
    );
  }

  if (mode?.kind === 'delete') {
    return (
      <ConfirmDeleteRow
        name={name}
        busy={busy}
        onConfirm={onDelete}
        onCancel={() => onModeChange(null)}
      />
    );
  }

  return (
    <li className="named-list-row">
      {label ?? <span className="named-list-row-name">{name}</span>}
      <button type="button" className="button-primary" disabled={busy} onClick={onOpen}>
        打开
      </button>
      <button
        type="button"
        disabled={busy}
        onClick={() => onModeChange({ kind: 'rename', id, text: name })}
      >
        重命名
      </button>
      {moreActions}
      <button
        type="button"
        className="button-danger"
        disabled={busy}
        onClick={() => onModeChange({ kind: 'delete', id })}
      >
        删除
      </button>
    </li>
  );
}
