import { useMemo, useState } from 'react';

import { useAppState } from '../app/AppState';
import { archivePage } from '../bridge';
import type { ArchiveEdit } from '../bridge';
import { AddSectionBar } from './AddSectionBar';
import type { ArchiveEditor } from './archiveEditor';
import { ArchiveLibraryDialog } from './ArchiveLibraryDialog';
import { NamingCard } from './NamingCard';
import { ProfileCard } from './ProfileCard';
import { ReorderList } from './ReorderList';
import { SectionCard } from './SectionCard';
import type { FileX } from './types';
import './archive.css';

function messageOf(error: unknown, fallback: string): string {
  return error instanceof Error && error.message !== '' ? error.message : fallback;
}

/**
 * The archive page, on which the current archive is opened, edited and saved. The core holds
 * the archive and applies every edit; the page shows the archive and the outcome of each
 * action in its banner.
 */
export function ArchivePage() {
  const { fileX, fileXPath } = useAppState();
  const [message, setMessage] = useState('');
  const [newSectionKind, setNewSectionKind] = useState('certificate');
  const [libraryOpen, setLibraryOpen] = useState(false);
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  const [pendingName, setPendingName] = useState('');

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
          {/* The import button takes its place here. */}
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
    </section>
  );
}
