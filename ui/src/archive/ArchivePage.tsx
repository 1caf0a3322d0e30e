import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { ReactNode } from 'react';

import { useAppState } from '../state/AppState';
import { useOpenFileRequests } from '../state/openFileRequests';
import { archiveApi, importApi, messageOf } from '../bridge';
import type { ArchiveEdit, ArchiveSection, FileX, OpenFileRequest } from '../bridge';
import { BusyIndicator } from '../kit/BusyIndicator';
import { runExport } from '../kit/exportFlow';
import { useToast } from '../kit/Toast';
import { AddSectionBar } from './AddSectionBar';
import type { ArchiveEditor } from './archiveEditor';
import { ArchiveLibraryDialog } from '../kit/ArchiveLibraryDialog';
import { NamingCard } from './NamingCard';
import { ProfileCard } from './ProfileCard';
import { ReorderList } from './ReorderList';
import { SectionCard } from './SectionCard';
import { useUnsavedGuard } from '../kit/unsavedGuard';
import { useDeletionToast } from './undoToast';
import { useImportFlow } from './useImportFlow';
import './archive.css';

/** Ctrl+S (⌘S on macOS), the desktop's key for saving. */
function isSaveKey(event: KeyboardEvent): boolean {
  return (event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 's';
}

/** Ctrl+Z (⌘Z) outside a text field, whose own undo comes first. */
function isUndoKey(event: KeyboardEvent): boolean {
  const target = event.target as HTMLElement | null;
  const inField =
    target !== null &&
    (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));
  return (
    (event.ctrlKey || event.metaKey) &&
    !event.altKey &&
    !event.shiftKey &&
    event.key.toLowerCase() === 'z' &&
    !inField
  );
}

const NAME_FIRST = '当前档案尚未命名，请先命名并保存。';

const SAMPLE_ARCHIVE_NAME = '示例档案';

interface ArchivePageProps {
  /** The window's close asked for a name: the user chose "保存" for an archive without one. */
  nameRequested?: boolean;
  /** Told once the page has shown where to name the archive. */
  onNameRequestAnswered?: () => void;
}

/**
 * The archive page, on which the current archive is opened, edited and saved. The core holds
 * the archive and applies every edit; the page shows the archive and the outcome of each
 * action in its toast.
 */
export function ArchivePage({ nameRequested = false, onNameRequestAnswered }: ArchivePageProps) {
  const { fileX, fileXPath, dirty, archiveUndo } = useAppState();
  // Every outcome line of the page is its toast; an empty text takes the toast away.
  const toast = useToast();
  const setMessage = toast.show;
  const [newSectionKind, setNewSectionKind] = useState('certificate');
  const [libraryOpen, setLibraryOpen] = useState(false);
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  const [pendingName, setPendingName] = useState('');
  // Raised each time the naming card should take the keyboard.
  const [nameRequest, setNameRequest] = useState(0);
  const askForName = () => {
    setMessage(NAME_FIRST);
    setNameRequest((count) => count + 1);
  };
  const guard = useUnsavedGuard({ onMessage: setMessage, onNeedName: askForName });
  const [shownNameRequest, setShownNameRequest] = useState(false);
  if (nameRequested !== shownNameRequest) {
    setShownNameRequest(nameRequested);
    if (nameRequested) askForName();
  }
  useEffect(() => {
    if (nameRequested) onNameRequestAnswered?.();
  }, [nameRequested, onNameRequestAnswered]);
  // An import taken in shows its sections open; one opened as new offers its name.
  const importFlow = useImportFlow({
    onMessage: setMessage,
    onTakenIn: (offeredName) => {
      setCollapsed(new Set());
      if (offeredName !== null) setPendingName(offeredName);
    },
  });

  const editor = useMemo<ArchiveEditor>(() => {
    const report = (error: unknown) => setMessage(messageOf(error, '编辑失败'));
    const commit = async (edit: ArchiveEdit) => {
      try {
        await archiveApi.edit(edit);
      } catch (error) {
        report(error);
        throw error;
      }
    };
    return { commit, apply: (edit) => void archiveApi.edit(edit).catch(report) };
  }, [setMessage]);

  const openArchive = (archive: FileX, name: string) => {
    setCollapsed(new Set());
    archiveApi.makeCurrent(archive, name).then(
      (outcome) => setMessage(outcome.message),
      (error: unknown) => setMessage(messageOf(error, '')),
    );
  };

  // The first-run card's shortcut: the sample archive the program seeds into the library.
  const openSample = () => {
    archiveApi.open(SAMPLE_ARCHIVE_NAME).then(
      (opened) => openArchive(opened.archive, opened.name),
      (error: unknown) => setMessage(messageOf(error, '打开失败')),
    );
  };

  const save = () => {
    archiveApi.save().then(
      (outcome) => {
        setMessage(outcome.message);
        if (outcome.openLibrary) setLibraryOpen(true);
      },
      (error: unknown) => setMessage(messageOf(error, '保存失败')),
    );
  };

  // "撤销" and Ctrl+Z: the core takes back its newest deletion, move or merge and says which.
  const undo = () => {
    archiveApi.undo().then(
      (outcome) => setMessage(outcome.message),
      (error: unknown) => setMessage(messageOf(error, '撤销失败')),
    );
  };

  useDeletionToast(archiveUndo, toast, undo);

  // The keys of the page: saving and taking back an edit. Read through a ref, so the
  // listener stays one while the handlers change with every render.
  const keys = useRef({ save, undo });
  useEffect(() => {
    keys.current = { save, undo };
  });
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (isSaveKey(event)) {
        event.preventDefault();
        keys.current.save();
      } else if (isUndoKey(event)) {
        event.preventDefault();
        keys.current.undo();
      }
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);

  const nameAndSave = () => {
    archiveApi.nameAndSave(pendingName).then(
      (outcome) => {
        if (outcome === null) return;
        setMessage(outcome.message);
        if (outcome.clearPendingName) setPendingName('');
      },
      (error: unknown) => setMessage(messageOf(error, '保存失败')),
    );
  };

  const exportJsonResume = () =>
    void runExport(
      'jsonResume',
      { report: setMessage, onWritten: (path) => setMessage(`已导出：${path}`) },
      'archive',
    );

  // An archive of the library opens as "打开" in the library dialog does; any other file is
  // imported, so nothing is written into the archives folder until the user saves.
  useOpenFileRequests((request: OpenFileRequest) => {
    if ('archiveName' in request) {
      archiveApi.open(request.archiveName).then(
        (opened) => openArchive(opened.archive, opened.name),
        (error: unknown) => setMessage(messageOf(error, '打开失败')),
      );
      return;
    }
    const { path, name, kind } = request;
    void importFlow.start(() =>
      kind === null ? Promise.reject(new Error('')) : Promise.resolve({ path, name, kind }),
    );
  });

  const toggleCollapsed = useCallback(
    (sectionId: string) =>
      setCollapsed((current) => {
        const next = new Set(current);
        if (!next.delete(sectionId)) next.add(sectionId);
        return next;
      }),
    [],
  );

  // Stable while the user types, so only the card of the edited section is drawn again.
  const renderSection = useCallback(
    (section: ArchiveSection, _: number, handle: ReactNode) => (
      <SectionCard
        section={section}
        handle={handle}
        collapsed={collapsed.has(section.id)}
        onToggleCollapsed={toggleCollapsed}
        editor={editor}
      />
    ),
    [collapsed, toggleCollapsed, editor],
  );

  return (
    <section className="archive-page">
      <header className="archive-head">
        <div className="archive-title">
          <h1 className="archive-heading">
            档案{fileXPath !== null && <span className="archive-name">{` · ${fileXPath}`}</span>}
          </h1>
          {fileX !== null && dirty && (
            <span className="archive-unsaved" title="有未保存的更改（Ctrl+S 保存）">
              未保存
            </span>
          )}
        </div>
        <div className="archive-toolbar">
          <button type="button" onClick={() => setLibraryOpen(true)}>
            打开
          </button>
          <button
            type="button"
            disabled={importFlow.loading || importFlow.picking}
            onClick={() => void importFlow.start(importApi.pickFile)}
          >
            {importFlow.loading ? <BusyIndicator>导入中…</BusyIndicator> : '导入'}
          </button>
          {importFlow.loading && (
            <button type="button" onClick={importFlow.stop}>
              停止
            </button>
          )}
          <button type="button" disabled={fileX === null} onClick={exportJsonResume}>
            导出 JSON Resume
          </button>
          <button
            type="button"
            className="button-primary"
            // Nothing to save: a named archive without changes. An unnamed one can be named.
            disabled={fileX === null || (!dirty && fileXPath !== null)}
            onClick={save}
          >
            保存
          </button>
        </div>
      </header>
      {fileX === null ? (
        <div className="card archive-empty">
          <p className="archive-empty-text">请打开一个档案文件。</p>
          <div className="archive-empty-actions">
            <button type="button" className="button-primary" onClick={openSample}>
              打开示例档案
            </button>
            <button type="button" onClick={() => setLibraryOpen(true)}>
              新建档案
            </button>
            <button
              type="button"
              disabled={importFlow.loading}
              onClick={() => void importFlow.start(importApi.pickFile)}
            >
              导入简历
            </button>
          </div>
          <p className="archive-empty-hint">
            示例档案展示各类板块的写法；新建档案在档案库中命名；导入可读取 PDF、Word、.resumex 或
            JSON Resume 文件。
          </p>
        </div>
      ) : (
        <div className="archive-cards">
          {fileXPath === null && (
            <NamingCard
              focusRequest={nameRequest}
              pendingName={pendingName}
              onPendingNameChange={setPendingName}
              onNameAndSave={nameAndSave}
            />
          )}
          <ProfileCard profile={fileX.profile} editor={editor} />
          <ReorderList
            items={fileX.sections}
            getKey={(section) => section.id}
            onReorder={(from, to) => editor.apply({ kind: 'moveSection', from, to })}
            renderItem={renderSection}
          />
          <AddSectionBar
            kind={newSectionKind}
            onKindChange={setNewSectionKind}
            onAdd={() => editor.apply({ kind: 'addSection', sectionType: newSectionKind })}
          />
        </div>
      )}
      <ArchiveLibraryDialog
        open={libraryOpen}
        onClose={() => setLibraryOpen(false)}
        onOpenArchive={openArchive}
        confirmLeave={guard.confirmLeave}
      />
      {guard.dialog}
      {toast.element}
      {importFlow.dialog}
    </section>
  );
}
