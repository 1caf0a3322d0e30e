import { useEffect, useState } from 'react';
import type { FormEvent } from 'react';

import { Dialog } from '../kit/Dialog';
import { messageOf, resumeApi } from '../bridge';
import type { PresetsOutcome, Theme, ThemePreset } from '../bridge';
import '../kit/named-list.css';

interface ThemePresetDialogProps {
  open: boolean;
  onClose: () => void;
  /** The current resume's theme, saved by "保存当前". */
  theme: Theme;
  /** Receives a copy of the theme of the preset the user loads. */
  onApply: (theme: Theme) => void;
}

/** The one row in a special state, by preset name: renaming (with its field's text) or deleting. */
type RowState = { kind: 'rename'; name: string; text: string } | { kind: 'delete'; name: string };

/** The modal "管理主题": saves the current theme under a name, loads, renames and deletes presets. */
export function ThemePresetDialog({ open, ...props }: ThemePresetDialogProps) {
  // Mounted afresh at each opening: message, name field and row states start cleared.
  return open ? <PresetPanel {...props} /> : null;
}

function PresetPanel({ onClose, theme, onApply }: Omit<ThemePresetDialogProps, 'open'>) {
  const [presets, setPresets] = useState<ThemePreset[] | null>(null);
  const [name, setName] = useState('');
  const [message, setMessage] = useState('');
  const [rowState, setRowState] = useState<RowState | null>(null);

  useEffect(() => {
    let mounted = true;
    void resumeApi.loadThemePresets().then((list) => mounted && setPresets(list));
    return () => {
      mounted = false;
    };
  }, []);

  const list = presets ?? [];

  // The core applies the naming rules, writes the file and answers with the list to show; a
  // failed write still shows the change, without a message.
  const settle = (change: Promise<PresetsOutcome>, whenTaken: () => void) =>
    change.then(
      (outcome) => {
        setMessage(outcome.message);
        if (outcome.kind === 'refused') return;
        setPresets(outcome.presets);
        whenTaken();
      },
      (error: unknown) => setMessage(messageOf(error, '')),
    );

  const saveCurrent = (event: FormEvent) => {
    event.preventDefault();
    void settle(resumeApi.addThemePreset(list, name, theme), () => setName(''));
  };

  const rename = (oldName: string, text: string) =>
    void settle(resumeApi.renameThemePreset(list, oldName, text), () => setRowState(null));

  const remove = (presetName: string) =>
    void settle(resumeApi.deleteThemePreset(list, presetName), () => setRowState(null));

  const load = (preset: ThemePreset) => {
    onApply(structuredClone(preset.theme));
    onClose();
  };

  return (
    <Dialog title="管理主题" onClose={onClose} closeOnBackdrop>
      {message !== '' && <p className="notice named-list-message">{message}</p>}
      <form className="named-list-create" onSubmit={saveCurrent}>
        <input
          placeholder="主题名称"
          aria-label="主题名称"
          value={name}
          onChange={(event) => setName(event.target.value)}
        />
        <button type="submit" className="button-primary">
          保存当前
        </button>
      </form>
      {presets?.length === 0 && <p className="named-list-empty">暂无已保存主题。</p>}
      {list.length > 0 && (
        <ul className="named-list-list">
          {list.map((preset, index) => (
            <PresetRow
              // Stored files may repeat a name, so the position keeps rows apart.
              key={`${index}:${preset.name}`}
              preset={preset}
              state={rowState?.name === preset.name ? rowState : null}
              onStateChange={setRowState}
              onLoad={() => load(preset)}
              onRename={(text) => rename(preset.name, text)}
              onDelete={() => remove(preset.name)}
            />
          ))}
        </ul>
      )}
    </Dialog>
  );
}

interface PresetRowProps {
  preset: ThemePreset;
  state: RowState | null;
  onStateChange: (state: RowState | null) => void;
  onLoad: () => void;
  onRename: (text: string) => void;
  onDelete: () => void;
}

function PresetRow({ preset, state, onStateChange, onLoad, onRename, onDelete }: PresetRowProps) {
  if (state?.kind === 'rename') {
    return (
      <li className="named-list-row">
        <form
          className="named-list-row-form"
          onSubmit={(event) => {
            event.preventDefault();
            onRename(state.text);
          }}
        >
          <input
            aria-label="主题名称"
            value={state.text}
            autoFocus
            onChange={(event) => onStateChange({ ...state, text: event.target.value })}
          />
          <button type="submit" className="button-small button-primary">
            确定
          </button>
          <button type="button" className="button-small" onClick={() => onStateChange(null)}>
            取消
          </button>
        </form>
      </li>
    );
  }
  if (state?.kind === 'delete') {
    return (
      <li className="named-list-row">
        <span className="named-list-row-text">{`确定要删除「${preset.name}」吗？`}</span>
        <button type="button" className="button-small button-danger" onClick={onDelete}>
          是
        </button>
        <button type="button" className="button-small" onClick={() => onStateChange(null)}>
          否
        </button>
      </li>
    );
  }
  return (
    <li className="named-list-row">
      <span className="named-list-row-name">{preset.name}</span>
      <button type="button" className="button-small" onClick={onLoad}>
        读取
      </button>
      <button
        type="button"
        className="button-small"
        onClick={() => onStateChange({ kind: 'rename', name: preset.name, text: preset.name })}
      >
        重命名
      </button>
      <button
        type="button"
        className="button-small button-danger"
        onClick={() => onStateChange({ kind: 'delete', name: preset.name })}
      >
        删除
      </button>
    </li>
  );
}
