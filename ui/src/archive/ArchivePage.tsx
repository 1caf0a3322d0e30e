import { useEffect, useMemo, useRef, useState } from 'react';

import { useAppState } from '../state/AppState';
import { useCatalog } from '../state/catalog';
import { useOpenFileRequests } from '../state/openFileRequests';
import { archiveApi, importApi, messageOf, resumeApi } from '../bridge';
import type {
  ArchiveEdit,
  FileX,
  ImportReview,
  OpenFileRequest,
  PickedImportFile,
} from '../bridge';
import { BusyIndicator } from '../kit/BusyIndicator';
import { useToast } from '../kit/Toast';
import { AddSectionBar } from './AddSectionBar';
import type { ArchiveEditor } from './archiveEditor';
import { ArchiveLibraryDialog } from '../kit/ArchiveLibraryDialog';
import { ImportChoiceDialog } from './ImportChoiceDialog';
import type { ImportChoice } from './ImportChoiceDialog';
import { ImportReviewDialog } from './ImportReviewDialog';
import type { ImportReviewMode } from './ImportReviewDialog';
import { NamingCard } from './NamingCard';
import { ProfileCard } from './ProfileCard';
import { ReorderList } from './ReorderList';
import { SectionCard } from './SectionCard';
import { useUnsavedGuard } from '../kit/unsavedGuard';
import { useDeletionToast } from './undoToast';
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

/** A failed import choice: its message ending in exactly one "。". */
function choiceFailureText(error: unknown): string {
  const message = messageOf(error, '');
  return message === '' ? '导入处理失败。' : `${message.replace(/。$/, '')}。`;
}

/** How the import dialog names the open archive: its name, else the person's name. */
function archiveLabelOf(fileX: FileX | null, fileXPath: string | null): string {
  if (fileXPath !== null && fileXPath !== '') return fileXPath;
  const name = fileX?.profile.name;
  return typeof name === 'string' ? name : '';
}

/** An imported archive shown to the user before it is taken in. */
interface PendingReview {
  imported: FileX;
  review: ImportReview;
  mode: ImportReviewMode;
  /** The choice that led here; null when no archive was open, so there was none to make. */
  choice: ImportChoice | null;
}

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
  // The import's own texts, for a failure without text and a load the user stopped.
  const importTexts = useCatalog()?.messages;
  // Every outcome line of the page is its toast; an empty text takes the toast away.
  const toast = useToast();
  const setMessage = toast.show;
  const [newSectionKind, setNewSectionKind] = useState('certificate');
  const [libraryOpen, setLibraryOpen] = useState(false);
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  const [pendingName, setPendingName] = useState('');
  const [importRunning, setImportRunning] = useState(false);
  // The file dialog of "导入" is open: the button waits, without saying that an import runs.
  const [pickingFile, setPickingFile] = useState(false);
  const [choiceOpen, setChoiceOpen] = useState(false);
  const [pendingImport, setPendingImport] = useState<FileX | null>(null);
  const [pendingReview, setPendingReview] = useState<PendingReview | null>(null);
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
  // An import ends after awaits: it asks this, not its render's `fileX`, whether an archive is open.
  const openArchiveNow = useRef(fileX);
  // Set by "停止": whatever the import yields afterwards is dropped.
  const importStopped = useRef(false);
  useEffect(() => {
    openArchiveNow.current = fileX;
  }, [fileX]);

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

  const exportJsonResume = () => {
    resumeApi.exportJsonResume('archive').then(
      (file) => {
        if (file !== null) setMessage(`已导出：${file.path}`);
      },
      (error: unknown) => setMessage(messageOf(error, '导出失败')),
    );
  };

  const importAsNew = async (archive: FileX) => {
    const { pendingName: offeredName } = await importApi.openAsNew(archive);
    setCollapsed(new Set());
    setPendingName(offeredName);
    setMessage('已根据导入简历新建档案（请命名后保存）。');
  };

  // Importing as new shows what the archive holds before it replaces the open one.
  const showSummary = async (imported: FileX, choice: ImportChoice | null) => {
    const review = await importApi.summarize(imported);
    setPendingReview({ imported, review, mode: 'new', choice });
  };

  // "导入", with the file the user picks, or one the desktop asked to open.
  const runImport = async (chooseFile: () => Promise<PickedImportFile | null>) => {
    setPickingFile(true);
    setMessage('');
    importStopped.current = false;
    try {
      const file = await chooseFile();
      setPickingFile(false);
      if (file === null) return;
      // "导入中…" and "停止" only from here: while the file dialog is open there is nothing to stop.
      setImportRunning(true);
      const archive = await importApi.load(file);
      if (importStopped.current) {
        setMessage(importTexts?.importStopped ?? '');
      } else if (openArchiveNow.current === null) {
        await showSummary(archive, null);
      } else {
        setPendingImport(archive);
        setChoiceOpen(true);
      }
    } catch (error) {
      setMessage(
        importStopped.current
          ? (importTexts?.importStopped ?? '')
          : messageOf(error, importTexts?.importFailed ?? ''),
      );
    } finally {
      setPickingFile(false);
      setImportRunning(false);
    }
  };

  const stopImport = () => {
    importStopped.current = true;
    void importApi.stop().catch(() => undefined);
  };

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
    void runImport(() =>
      kind === null ? Promise.reject(new Error('')) : Promise.resolve({ path, name, kind }),
    );
  });

  // Writes the open, named archive as "保存" does, without a message of its own.
  const saveBeforeImport = async () => {
    const outcome = await archiveApi.save();
    if (!outcome.ok) throw new Error(outcome.message);
  };

  const applyImportChoice = async (choice: ImportChoice, imported: FileX) => {
    if (choice === 'merge' && fileX !== null) {
      const review = await importApi.reviewMerge(imported);
      setPendingReview({ imported, review, mode: 'merge', choice });
      return;
    }
    if (choice === 'save_then_new' && fileX !== null && fileXPath === null) {
      setMessage('当前档案尚未命名，无法先保存；请先命名保存或选择「新建并不保存」。');
      setPendingImport(imported);
      setChoiceOpen(true);
      return;
    }
    await showSummary(imported, choice);
  };

  // The user confirmed the review: the checked entries are merged, or the archive opens as new.
  const takeReviewedImport = async (
    { imported, mode, choice }: PendingReview,
    accepted: string[],
  ) => {
    if (mode === 'merge') {
      await importApi.applyMerge(imported, accepted);
      setCollapsed(new Set());
      setMessage('已将导入内容合并入当前档案。');
      return;
    }
    if (choice === 'save_then_new' && fileX !== null) await saveBeforeImport();
    await importAsNew(imported);
  };

  const confirmReview = (accepted: string[]) => {
    const pending = pendingReview;
    setPendingReview(null);
    if (pending === null) return;
    takeReviewedImport(pending, accepted).catch((error: unknown) =>
      setMessage(choiceFailureText(error)),
    );
  };

  // Back from the review: to the choice it came from, or, without one, the import ends.
  const leaveReview = () => {
    const pending = pendingReview;
    setPendingReview(null);
    if (pending === null || pending.choice === null) {
      setMessage('已取消导入。');
      return;
    }
    setPendingImport(pending.imported);
    setChoiceOpen(true);
  };

  const chooseImport = (choice: ImportChoice) => {
    setChoiceOpen(false);
    const imported = pendingImport;
    setPendingImport(null);
    if (imported === null || choice === 'cancel') {
      setMessage(choice === 'cancel' ? '已取消导入。' : '');
      return;
    }
    applyImportChoice(choice, imported).catch((error: unknown) =>
      setMessage(choiceFailureText(error)),
    );
  };

  const toggleCollapsed = (sectionId: string) =>
    setCollapsed((current) => {
      const next = new Set(current);
      if (!next.delete(sectionId)) next.add(sectionId);
      return next;
    });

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
            disabled={importRunning || pickingFile}
            onClick={() => void runImport(importApi.pickFile)}
          >
            {importRunning ? <BusyIndicator>导入中…</BusyIndicator> : '导入'}
          </button>
          {importRunning && (
            <button type="button" onClick={stopImport}>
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
              disabled={importRunning}
              onClick={() => void runImport(importApi.pickFile)}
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
            renderItem={(section, _, handle) => (
              <SectionCard
                section={section}
                handle={handle}
                collapsed={collapsed.has(section.id)}
                onToggleCollapsed={() => toggleCollapsed(section.id)}
                editor={editor}
              />
            )}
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
      <ImportChoiceDialog
        open={choiceOpen}
        archiveLabel={archiveLabelOf(fileX, fileXPath)}
        dirty={dirty}
        onChoose={chooseImport}
      />
      {pendingReview !== null && (
        <ImportReviewDialog
          review={pendingReview.review}
          mode={pendingReview.mode}
          backLabel={pendingReview.choice === null ? '取消导入' : '返回'}
          onConfirm={confirmReview}
          onBack={leaveReview}
        />
      )}
    </section>
  );
}
