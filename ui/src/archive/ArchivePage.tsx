import { useEffect, useMemo, useRef, useState } from 'react';

import { useAppState } from '../app/AppState';
import { archivePage, exporting, importing } from '../bridge';
import type { ArchiveEdit } from '../bridge';
import { AddSectionBar } from './AddSectionBar';
import type { ArchiveEditor } from './archiveEditor';
import { ArchiveLibraryDialog } from './ArchiveLibraryDialog';
import { ImportChoiceDialog } from './ImportChoiceDialog';
import type { ImportChoice } from './ImportChoiceDialog';
import { NamingCard } from './NamingCard';
import { ProfileCard } from './ProfileCard';
import { ReorderList } from './ReorderList';
import { SectionCard } from './SectionCard';
import type { FileX } from './types';
import './archive.css';

function messageOf(error: unknown, fallback: string): string {
  return error instanceof Error && error.message !== '' ? error.message : fallback;
}

const IMPORT_FAILED = '导入失败，请导入有效简历。';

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

/**
 * The archive page, on which the current archive is opened, edited and saved. The core holds
 * the archive and applies every edit; the page shows the archive and the outcome of each
 * action in its banner.
 */
export function ArchivePage() {
  const { fileX, fileXPath, setFileX } = useAppState();
  const [message, setMessage] = useState('');
  const [newSectionKind, setNewSectionKind] = useState('certificate');
  const [libraryOpen, setLibraryOpen] = useState(false);
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  const [pendingName, setPendingName] = useState('');
  const [importRunning, setImportRunning] = useState(false);
  const [choiceOpen, setChoiceOpen] = useState(false);
  const [pendingImport, setPendingImport] = useState<FileX | null>(null);
  // An import ends after awaits: it asks this, not its render's `fileX`, whether an archive is open.
  const openArchiveNow = useRef(fileX);
  useEffect(() => {
    openArchiveNow.current = fileX;
  }, [fileX]);

  const editor = useMemo<ArchiveEditor>(() => {
    const commit = async (edit: ArchiveEdit) => {
      try {
        await archivePage.edit(edit);
      } catch (error) {
        setMessage(messageOf(error, ''));
        throw error;
      }
    };
    return { commit, apply: (edit) => void commit(edit).catch(() => undefined) };
  }, []);

  const openArchive = (archive: FileX, name: string) => {
    setCollapsed(new Set());
    archivePage.openArchive(archive, name).then(
      (outcome) => setMessage(outcome.message),
      (error: unknown) => setMessage(messageOf(error, '')),
    );
  };

  const save = () => {
    archivePage.save().then(
      (outcome) => {
        setMessage(outcome.message);
        if (outcome.openLibrary) setLibraryOpen(true);
      },
      (error: unknown) => setMessage(messageOf(error, '保存失败')),
    );
  };

  const nameAndSave = () => {
    archivePage.nameAndSave(pendingName).then(
      (outcome) => {
        if (outcome === null) return;
        setMessage(outcome.message);
        if (outcome.clearPendingName) setPendingName('');
      },
      (error: unknown) => setMessage(messageOf(error, '保存失败')),
    );
  };

  const exportJsonResume = () => {
    exporting.jsonResume('archive').then(
      (file) => {
        if (file !== null) setMessage(`已导出：${file.path}`);
      },
      (error: unknown) => setMessage(messageOf(error, '导出失败')),
    );
  };

  const importAsNew = async (archive: FileX) => {
    const { pendingName: offeredName } = await importing.openAsNew(archive);
    setCollapsed(new Set());
    setPendingName(offeredName);
    setMessage('已根据导入简历新建档案（请命名后保存）。');
  };

  const runImport = async () => {
    setImportRunning(true);
    setMessage('');
    try {
      const file = await importing.pickFile();
      if (file === null) return;
      const archive = await importing.load(file);
      if (openArchiveNow.current === null) {
        await importAsNew(archive);
      } else {
        setPendingImport(archive);
        setChoiceOpen(true);
      }
    } catch (error) {
      setMessage(messageOf(error, IMPORT_FAILED));
    } finally {
      setImportRunning(false);
    }
  };

  // Writes the open, named archive as "保存" does, without a message of its own.
  const saveBeforeImport = async (name: string) => {
    const outcome = await archivePage.save();
    if (outcome.message !== `已保存：${name}`) throw new Error(outcome.message);
  };

  const applyImportChoice = async (choice: ImportChoice, imported: FileX) => {
    if (choice === 'merge' && fileX !== null) {
      await setFileX(await importing.merge(fileX, imported));
      setCollapsed(new Set());
      setMessage('已将导入内容合并入当前档案。');
      return;
    }
    if (choice === 'save_then_new' && fileX !== null) {
      if (fileXPath === null) {
        setMessage('当前档案尚未命名，无法先保存；请先命名保存或选择「新建并不保存」。');
        setPendingImport(imported);
        setChoiceOpen(true);
        return;
      }
      await saveBeforeImport(fileXPath);
    }
    await importAsNew(imported);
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
        <h1 className="archive-heading">
          档案{fileXPath !== null && <span className="archive-name">{` · ${fileXPath}`}</span>}
        </h1>
        <div className="archive-toolbar">
          <button type="button" onClick={() => setLibraryOpen(true)}>
            打开
          </button>
          <button type="button" disabled={importRunning} onClick={() => void runImport()}>
            {importRunning ? '导入中…' : '导入'}
          </button>
          <button type="button" disabled={fileX === null} onClick={exportJsonResume}>
            导出 JSON Resume
          </button>
          <button type="button" className="button-primary" disabled={fileX === null} onClick={save}>
            保存
          </button>
        </div>
      </header>
      {message !== '' && (
        <div className="notice archive-banner" role="status">
          {message}
        </div>
      )}
      {fileX === null ? (
        <div className="card archive-empty">请打开一个档案文件。</div>
      ) : (
        <div className="archive-cards">
          {fileXPath === null && (
            <NamingCard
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
      />
      <ImportChoiceDialog
        open={choiceOpen}
        archiveLabel={archiveLabelOf(fileX, fileXPath)}
        onChoose={chooseImport}
      />
    </section>
  );
}
