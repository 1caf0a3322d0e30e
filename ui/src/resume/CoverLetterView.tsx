import { useState } from 'react';

import type { CoverLetter, ResumeDocument } from '../bridge';
import { CoverLetterPages } from './CoverLetterPages';
import type { MarkLookup } from './marks';
import type { TextEdit } from './ResumePreview';

const BUSY_TITLE = 'Agent 正在运行，请稍候';

/** The resume's letter, when it holds one in the shape the page reads. */
export function coverLetterOf(resume: ResumeDocument): CoverLetter | null {
  const letter = resume.coverLetter;
  return letter !== null && typeof letter === 'object' && Array.isArray(letter.paragraphs)
    ? letter
    : null;
}

interface CoverLetterViewProps {
  resume: ResumeDocument;
  onEdit: TextEdit;
  marks: MarkLookup | null;
  /** An agent run is going on: the agent's actions wait for it. */
  busy: boolean;
  /** "写求职信": the agent writes (or writes again) the letter. */
  onWrite: () => void;
  /** Sends the fixed request that shortens the letter to one page. */
  onShorten: () => void;
}

/** "写求职信": the offer of the empty view, or a small button to write the letter again. */
export function WriteLetterButton({
  busy,
  onWrite,
  primary = false,
}: Pick<CoverLetterViewProps, 'busy' | 'onWrite'> & { primary?: boolean }) {
  return (
    <button
      type="button"
      className={primary ? 'button-primary' : 'button-small'}
      disabled={busy}
      title={busy ? BUSY_TITLE : undefined}
      onClick={onWrite}
    >
      写求职信
    </button>
  );
}

/**
 * The view "求职信" of the resume page: without a letter, a card that offers to write one; with
 * one, the letter on its pages and, while it runs past one page, the notice "求职信超过一页" with
 * "缩短到一页".
 */
export function CoverLetterView({
  resume,
  onEdit,
  marks,
  busy,
  onWrite,
  onShorten,
}: CoverLetterViewProps) {
  const [pages, setPages] = useState(1);
  const letter = coverLetterOf(resume);
  if (letter === null)
    return (
      <div className="card letter-empty">
        <p>Agent 会根据档案中的事实和岗位描述，写一封一页以内、与这份简历同样式的求职信。</p>
        <WriteLetterButton busy={busy} onWrite={onWrite} primary />
      </div>
    );
  return (
    <div className="letter-view">
      {pages > 1 && (
        <div className="notice letter-overflow no-print" role="status">
          <span>求职信超过一页</span>
          <button
            type="button"
            className="button-small"
            disabled={busy}
            title={busy ? BUSY_TITLE : undefined}
            onClick={onShorten}
          >
            缩短到一页
          </button>
        </div>
      )}
      <CoverLetterPages
        document={resume}
        letter={letter}
        onEdit={onEdit}
        onPagesChange={setPages}
        marks={marks}
      />
    </div>
  );
}
