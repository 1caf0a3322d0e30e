import { useEffect, useRef, useState } from 'react';
import type { FormEvent } from 'react';

import { Dialog } from './Dialog';
import { NamedRow } from './NamedListRows';
import type { NamedRowMode } from './NamedListRows';
import { archiveApi, messageOf } from '../bridge';
import type { ArchiveSummary, FileX } from '../bridge';
import './named-list.css';

interface ArchiveLibraryDialogProps {
  open: boolean;
  /** Asks the page to hide the dialog. */
  onClose: () => void;
  /** Receives an archive the user opened or created, with its library name. */
  onOpenArchive: (archive: FileX, name: string) => void;
  /**
   * Asked before an archive is opened or created in place of the open one; false stops it
   * (the user kept unsaved edits). Without it, nothing is asked.
   */
  confirmLeave?: () => Promise<boolean>;
}

/**
 * The modal "档案库": lists the stored archives and creates, opens, renames and deletes them.
 * It never changes the current archive itself; an opened or created archive goes to
 * `onOpenArchive`, and the page decides what follows.
 */
export function ArchiveLibraryDialog({
  open,
  onClose,
  onOpenArchive,
  confirmLeave = () => Promise.resolve(true),
}: ArchiveLibraryDialogProps) {
  // Mounted afresh at each opening, so every opening starts with cleared state and a new list.
  return open ? (
    <LibraryPanel onClose={onClose} onOpenArchive={onOpenArchive} confirmLeave={confirmLeave} />
  ) : null;
}

function LibraryPanel({
  onClose,
  onOpenArchive,
  confirmLeave,
}: Omit<ArchiveLibraryDialogProps, 'open'> & { confirmLeave: () => Promise<boolean> }) {
  const [archives, setArchives] = useState<ArchiveSummary[] | null>(null);
  const [message, setMessage] = useState('');
  const [newName, setNewName] = useState('');
  const [rowMode, setNamedRowMode] = useState<NamedRowMode>(null);
  const [busy, setBusy] = useState(false);
  // An operation that ends after the dialog was closed hands nothing to the page.
  const mounted = useRef(false);

  useEffect(() => {
    mounted.current = true;
    archiveApi.list().then(
      (list) => mounted.current && setArchives(list),
      (error: unknown) => mounted.current && setMessage(messageOf(error, '')),
    );
    return () => {
      mounted.current = false;
    };
  }, []);

  const reloadList = async () => setArchives(await archiveApi.list());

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
    run('打开失败', async () => {
      if (await confirmLeave()) handOver(await archiveApi.open(name));
    });

  const createArchive = (event: FormEvent) => {
    event.preventDefault();
    void run('新建失败', async () => {
      if (await confirmLeave()) handOver(await archiveApi.create(newName));
    });
  };

  const renameArchive = (oldName: string, newText: string) =>
    run('重命名失败', async () => {
      await archiveApi.rename(oldName, newText);
      setNamedRowMode(null);
      await reloadList();
    });

  const deleteArchive = (name: string) =>
    run('删除失败', async () => {
      await archiveApi.remove(name);
      setNamedRowMode(null);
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
            <NamedRow
              key={summary.id}
              id={summary.id}
              name={summary.name}
              mode={rowMode?.id === summary.id ? rowMode : null}
              busy={busy}
              onModeChange={setNamedRowMode}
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
