import { useEffect, useRef, useState } from 'react';
import type { FormEvent } from 'react';

import { Dialog } from '../app/Dialog';
import { archiveLibrary, archiveLibraryFlows } from '../bridge';
import type { ArchiveSummary, FileX } from './types';
import '../app/named-list.css';

interface ArchiveLibraryDialogProps {
  open: boolean;
  /** Asks the page to hide the dialog. */
  onClose: () => void;
  /** Receives an archive the user opened or created, with its library name. */
  onOpenArchive: (archive: FileX, name: string) => void;
}

/** The one row in a special mode, if any: renaming (with its field's text) or confirming a delete. */
type RowMode = { kind: 'rename'; id: string; text: string } | { kind: 'delete'; id: string } | null;

function messageOf(error: unknown, fallback: string): string {
  return error instanceof Error && error.message !== '' ? error.message : fallback;
}

/**
 * The modal "档案库": lists the stored archives and creates, opens, renames and deletes them.
 * It never changes the current archive itself; an opened or created archive goes to
 * `onOpenArchive`, and the page decides what follows.
 */
export function ArchiveLibraryDialog({ open, onClose, onOpenArchive }: ArchiveLibraryDialogProps) {
  // Mounted afresh at each opening, so every opening starts with cleared state and a new list.
  return open ? <LibraryPanel onClose={onClose} onOpenArchive={onOpenArchive} /> : null;
}

function LibraryPanel({ onClose, onOpenArchive }: Omit<ArchiveLibraryDialogProps, 'open'>) {
  const [archives, setArchives] = useState<ArchiveSummary[] | null>(null);
  const [message, setMessage] = useState('');
  const [newName, setNewName] = useState('');
  const [rowMode, setRowMode] = useState<RowMode>(null);
  const [busy, setBusy] = useState(false);
  // An operation that ends after the dialog was closed hands nothing to the page.
  const mounted = useRef(false);

  useEffect(() => {
    mounted.current = true;
    archiveLibrary.list().then(
      (list) => mounted.current && setArchives(list),
      (error: unknown) => mounted.current && setMessage(messageOf(error, '')),
    );
    return () => {
      mounted.current = false;
    };
  }, []);

  const reloadList = async () => setArchives(await archiveLibrary.list());

  const run = async (fallback: string, operation: () => Promise<void>) => {
    setMessage('');
    setBusy(true);
    try {
      await operation();
    } catch (error) {
      setMessage(messageOf(error, fallback));
    } finally {
      setBusy(false);
    }
  };

  const handOver = (opened: { archive: FileX; name: string }) => {
    if (!mounted.current) return;
    onOpenArchive(opened.archive, opened.name);
    onClose();
  };

  const openArchive = (name: string) =>
    run('打开失败', async () => handOver(await archiveLibraryFlows.open(name)));

  const createArchive = (event: FormEvent) => {
    event.preventDefault();
    void run('新建失败', async () => handOver(await archiveLibraryFlows.create(newName)));
  };

  const renameArchive = (oldName: string, newText: string) =>
    run('重命名失败', async () => {
      await archiveLibraryFlows.rename(oldName, newText);
      setRowMode(null);
      await reloadList();
    });

  const deleteArchive = (name: string) =>
    run('删除失败', async () => {
      await archiveLibraryFlows.remove(name);
      setRowMode(null);
      await reloadList();
    });

  return (
    <Dialog title="档案库" onClose={onClose} closeOnBackdrop>
      {message !== '' && <p className="notice named-list-message">{message}</p>}
      <form className="named-list-create" onSubmit={createArchive}>
        <input
          placeholder="新档案名称"
          aria-label="新档案名称"
          value={newName}
          disabled={busy}
          onChange={(event) => setNewName(event.target.value)}
        />
        <button type="submit" className="button-primary" disabled={busy}>
          新建
        </button>
      </form>
      {archives?.length === 0 && <p className="named-list-empty">暂无档案，请先新建。</p>}
      {archives !== null && archives.length > 0 && (
        <ul className="named-list-list">
          {archives.map((summary) => (
            <ArchiveRow
              key={summary.id}
              summary={summary}
              mode={rowMode?.id === summary.id ? rowMode : null}
              busy={busy}
              onModeChange={setRowMode}
              onOpen={() => void openArchive(summary.name)}
              onRename={(text) => void renameArchive(summary.name, text)}
              onDelete={() => void deleteArchive(summary.name)}
            />
          ))}
        </ul>
      )}
    </Dialog>
  );
}

interface ArchiveRowProps {
  summary: ArchiveSummary;
  /** This row's special mode, null when it is shown normally. */
  mode: RowMode;
  busy: boolean;
  onModeChange: (mode: RowMode) => void;
  onOpen: () => void;
  onRename: (newName: string) => void;
  onDelete: () => void;
}

function ArchiveRow({
  summary,
  mode,
  busy,
  onModeChange,
  onOpen,
  onRename,
  onDelete,
}: ArchiveRowProps) {
  const { id, name } = summary;

  if (mode?.kind === 'rename') {
    const confirm = (event: FormEvent) => {
      event.preventDefault();
      onRename(mode.text);
    };
    return (
      <li className="named-list-row">
        <form className="named-list-row-form" onSubmit={confirm}>
          <input
            aria-label={`「${name}」的新名称`}
            value={mode.text}
            disabled={busy}
            autoFocus
            onChange={(event) => onModeChange({ ...mode, text: event.target.value })}
          />
          <button type="submit" className="button-primary" disabled={busy}>
            确定
          </button>
          <button type="button" onClick={() => onModeChange(null)}>
            取消
          </button>
        </form>
      </li>
    );
  }

  if (mode?.kind === 'delete') {
    return (
      <li className="named-list-row">
        <span className="named-list-row-text">
          确定要删除「<strong>{name}</strong>」吗？
        </span>
        <button type="button" className="button-primary" disabled={busy} onClick={onDelete}>
          是
        </button>
        <button type="button" disabled={busy} onClick={() => onModeChange(null)}>
          否
        </button>
      </li>
    );
  }

  return (
    <li className="named-list-row">
      <span className="named-list-row-name">{name}</span>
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
