import { useEffect, useRef, useState } from 'react';

import { Dialog } from '../kit/Dialog';
import { NamedRow } from '../kit/NamedListRows';
import type { NamedRowMode } from '../kit/NamedListRows';
import { resumeApi } from '../bridge';
import type { FlowOutcome, ResumeListing, StoredResumeRow } from '../bridge';
import '../kit/named-list.css';

interface ResumeLibraryDialogProps {
  open: boolean;
  onClose: () => void;
  /**
   * Asked before a stored resume whose archive is another one than the open archive replaces
   * it; false stops the opening (the user kept unsaved archive edits).
   */
  confirmArchiveChange: (row: StoredResumeRow) => Promise<boolean>;
}

/** "2026-07-21 16:30" in the computer's own time zone. */
export function shownTime(iso: string): string {
  const time = new Date(iso);
  if (Number.isNaN(time.getTime())) return '';
  const two = (value: number) => String(value).padStart(2, '0');
  return `${time.getFullYear()}-${two(time.getMonth() + 1)}-${two(time.getDate())} ${two(
    time.getHours(),
  )}:${two(time.getMinutes())}`;
}

/**
 * The modal "简历库": the resumes the core keeps across runs, newest first, with their company,
 * role and time; each can be opened, renamed, copied or deleted (after a confirmation).
 */
export function ResumeLibraryDialog({
  open,
  onClose,
  confirmArchiveChange,
}: ResumeLibraryDialogProps) {
  return open ? (
    <ResumeLibraryPanel onClose={onClose} confirmArchiveChange={confirmArchiveChange} />
  ) : null;
}

function ResumeLibraryPanel({
  onClose,
  confirmArchiveChange,
}: Omit<ResumeLibraryDialogProps, 'open'>) {
  const [rows, setRows] = useState<StoredResumeRow[] | null>(null);
  const [message, setMessage] = useState('');
  const [rowMode, setNamedRowMode] = useState<NamedRowMode>(null);
  const [busy, setBusy] = useState(false);
  const mounted = useRef(false);

  // The list, and the report of damaged files met on the way.
  const showListing = (listing: ResumeListing) => {
    if (!mounted.current) return;
    setRows(listing.resumes);
    if (listing.message !== '') setMessage(listing.message);
  };
  const reloadList = async () => showListing(await resumeApi.list());

  useEffect(() => {
    mounted.current = true;
    resumeApi.list().then(
      (listing) => mounted.current && showListing(listing),
      () => mounted.current && setMessage('读取简历库失败'),
    );
    return () => {
      mounted.current = false;
    };
  }, []);

  // Runs one flow; its message shows in the banner, and a done flow may go on with `after`.
  const run = async (
    fallback: string,
    flow: () => Promise<FlowOutcome | null>,
    after?: () => void,
  ) => {
    setMessage('');
    setBusy(true);
    try {
      const outcome = await flow();
      if (outcome === null || !mounted.current) return;
      setMessage(outcome.message);
      if (outcome.ok) {
        setNamedRowMode(null);
        if (after !== undefined) after();
        else await reloadList();
      }
    } catch {
      if (mounted.current) setMessage(fallback);
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  const openResume = (row: StoredResumeRow) =>
    run(
      '打开失败',
      async () => ((await confirmArchiveChange(row)) ? resumeApi.open(row.id) : null),
      onClose,
    );

  return (
    <Dialog title="简历库" onClose={onClose} closeOnBackdrop>
      {message !== '' && <p className="notice named-list-message">{message}</p>}
      {rows?.length === 0 && <p className="named-list-empty">暂无简历，生成后会自动保存在这里。</p>}
      {rows !== null && rows.length > 0 && (
        <ul className="named-list-list">
          {rows.map((row) => (
            <ResumeRow
              key={row.id}
              row={row}
              mode={rowMode?.id === row.id ? rowMode : null}
              busy={busy}
              onModeChange={setNamedRowMode}
              onOpen={() => void openResume(row)}
              onRename={(text) => void run('重命名失败', () => resumeApi.rename(row.id, text))}
              onDuplicate={() => void run('复制失败', () => resumeApi.duplicate(row.id))}
              onDelete={() => void run('删除失败', () => resumeApi.remove(row.id))}
            />
          ))}
        </ul>
      )}
    </Dialog>
  );
}

interface ResumeRowProps {
  row: StoredResumeRow;
  mode: NamedRowMode;
  busy: boolean;
  onModeChange: (mode: NamedRowMode) => void;
  onOpen: () => void;
  onRename: (name: string) => void;
  onDuplicate: () => void;
  onDelete: () => void;
}

function ResumeRow({ row, onDuplicate, ...actions }: ResumeRowProps) {
  const details = [row.company, row.role].filter((text) => text !== '').join(' · ');
  return (
    <NamedRow
      {...actions}
      id={row.id}
      name={row.title}
      label={
        <span className="named-list-row-name resume-row-text">
          <span>
            {row.title}
            {row.current && <span className="resume-row-current">（当前）</span>}
          </span>
          <span className="resume-row-details">
            {details === '' ? '' : `${details} · `}
            {shownTime(row.updatedAt)}
          </span>
        </span>
      }
      moreActions={
        <button type="button" disabled={actions.busy} onClick={onDuplicate}>
          复制
        </button>
      }
    />
  );
}
