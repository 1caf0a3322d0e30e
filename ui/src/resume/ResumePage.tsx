import { useState } from 'react';

import { useAppState } from '../app/AppState';
import { ArchiveLibraryDialog } from '../archive/ArchiveLibraryDialog';
import type { FileX } from '../archive/types';
import { ResumePreview } from './ResumePreview';
import './resume-page.css';

/** "当前档案：" shows the open archive's candidate, "(未命名)" without a name, "未加载" without one. */
export function currentArchiveLabel(fileX: FileX | null): string {
  if (fileX === null) return '未加载';
  const name = fileX.profile?.name;
  return typeof name === 'string' && name !== '' ? name : '(未命名)';
}

function messageOf(error: unknown): string {
  return error instanceof Error && error.message !== '' ? error.message : String(error);
}

/** The resume page, on which resumes are generated, tailored and exported. */
export function ResumePage() {
  const state = useAppState();
  const { fileX, resume } = state;
  const [libraryOpen, setLibraryOpen] = useState(false);

  // The archive becomes current on both pages; the resume is rebuilt in the template in use.
  const openArchive = async (archive: FileX, name: string) => {
    try {
      await state.setFileX(archive, name);
      const templateId = resume?.layout.templateId ?? 'classic';
      await state.setResume(await state.buildResumeFromFileX(archive, templateId));
      await state.pushAgentEvent({ type: 'status', message: `已加载档案：${name}` });
    } catch (error) {
      await state.pushAgentEvent({ type: 'error', message: messageOf(error) });
    }
  };

  return (
    <section className="resume-page">
      <h1 className="resume-heading">简历</h1>
      <div className="resume-layout">
        <aside className="resume-controls card no-print">
          <div className="resume-current-archive">
            <span>
              当前档案：<strong>{currentArchiveLabel(fileX)}</strong>
            </span>
            <button
              type="button"
              className="button-small"
              aria-label="打开档案"
              onClick={() => setLibraryOpen(true)}
            >
              +
            </button>
          </div>
          {/* The target company, role and job description fields and the agent panel go here. */}
        </aside>
        <div className="resume-work">
          {/* The editing card and the JSON editor go above the preview. */}
          {resume !== null ? (
            <ResumePreview document={resume} />
          ) : (
            <div className="card resume-empty">打开档案并生成后，预览将显示在此</div>
          )}
        </div>
      </div>
      <ArchiveLibraryDialog
        open={libraryOpen}
        onClose={() => setLibraryOpen(false)}
        onOpenArchive={(archive, name) => void openArchive(archive, name)}
      />
    </section>
  );
}
