import { useState } from 'react';
import type { ComponentProps, ReactNode } from 'react';

import { ArchivePage } from '../archive/ArchivePage';
import { messageOf, resumeApi } from '../bridge';
import { JsonEditorCard } from '../resume/JsonEditorCard';
import { useAppState } from '../state/AppState';
import { ViewBoundary } from '../kit/ViewBoundary';

export const ARCHIVE_PAGE_FAILED =
  '档案页显示出错，档案内容没有丢失。请点「重试」，或换到另一页再回来。';
export const RESUME_PAGE_FAILED =
  '简历页显示出错，简历内容没有丢失。可以回到上一步，或在下方 JSON 中修正。';

/** The archive page, drawn again whenever the archive changes after it failed. */
export function ArchivePageView(props: ComponentProps<typeof ArchivePage>) {
  const { fileX } = useAppState();
  return (
    <ViewBoundary message={ARCHIVE_PAGE_FAILED} resetKey={fileX}>
      <ArchivePage {...props} />
    </ViewBoundary>
  );
}

/** Undo as the agent panel offers it, and its failure, should it fail. */
export function UndoButton() {
  const { canUndo } = useAppState();
  const [problem, setProblem] = useState('');
  const undo = () => {
    setProblem('');
    resumeApi.undo().catch((error: unknown) => setProblem(messageOf(error, '撤销失败')));
  };
  return (
    <>
      <button type="button" className="button-small" disabled={!canUndo} onClick={undo}>
        回到上一步
      </button>
      {problem !== '' && <span role="alert">{problem}</span>}
    </>
  );
}

/**
 * The resume page. Should it fail as a whole, undo and the JSON editor stay at hand, so the
 * resume can be set right; every new version draws the page again.
 */
export function ResumePageView({ children }: { children: ReactNode }) {
  const { resume } = useAppState();
  return (
    <ViewBoundary
      message={RESUME_PAGE_FAILED}
      resetKey={resume}
      actions={<UndoButton />}
      extra={
        resume !== null && (
          <JsonEditorCard
            resume={resume}
            onReplace={(document) => void resumeApi.replaceDocument(document)}
          />
        )
      }
    >
      {children}
    </ViewBoundary>
  );
}
