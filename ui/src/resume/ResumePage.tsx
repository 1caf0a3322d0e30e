import { useRef, useState } from 'react';
import type { ReactNode } from 'react';

import { useAppState } from '../state/AppState';
import { SyncedInput, SyncedTextArea } from '../kit/SyncedField';
import { ViewBoundary } from '../kit/ViewBoundary';
import { ArchiveLibraryDialog } from '../kit/ArchiveLibraryDialog';
import type { EditTarget, FileX, StoredResumeRow } from '../bridge';
import { coverLetterOf, CoverLetterView, WriteLetterButton } from './CoverLetterView';
import { ExportBanner, useExportOutcome } from './ExportBanner';
import { FitToOnePage } from './FitToOnePage';
import { useUnsavedGuard } from '../kit/unsavedGuard';
import { agentApi, messageOf, resumeApi } from '../bridge';
import { JobMatchPanel } from './JobMatchPanel';
import { JsonEditorCard } from './JsonEditorCard';
import { ResumeEditCard } from './ResumeEditCard';
import { ResumeLibraryDialog } from './ResumeLibraryDialog';
import { ResumePreview } from './ResumePreview';
import { usePreviewReview } from './ReviewBar';
import { ThemePresetDialog } from './ThemePresetDialog';
import { useWindowFittedPane } from './useWindowFittedPane';
import './resume-page.css';

/** "当前档案：" shows the open archive's candidate, "(未命名)" without a name, "未加载" without one. */
export function currentArchiveLabel(fileX: FileX | null): string {
  if (fileX === null) return '未加载';
  const name = fileX.profile?.name;
  return typeof name === 'string' && name !== '' ? name : '(未命名)';
}

/** What the preview shows: the resume, or the cover letter that goes with it. */
type PreviewView = 'resume' | 'letter';

const PREVIEW_VIEWS: readonly { view: PreviewView; label: string }[] = [
  { view: 'resume', label: '简历' },
  { view: 'letter', label: '求职信' },
];

/** The switch between the resume and its letter, shown while there is a resume. */
function PreviewViewSwitch({
  view,
  onChange,
}: {
  view: PreviewView;
  onChange: (view: PreviewView) => void;
}) {
  return (
    <div className="preview-views" role="group" aria-label="预览内容">
      {PREVIEW_VIEWS.map((option) => (
        <button
          key={option.view}
          type="button"
          className={option.view === view ? 'active' : undefined}
          aria-pressed={option.view === view}
          onClick={() => onChange(option.view)}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}

export const PREVIEW_FAILED =
  '预览无法显示这份简历，简历内容没有丢失。可以回到上一步，或在「JSON 编辑」中修正。';

const LETTER_FAILED = '无法显示这封求职信，内容没有丢失。可以回到上一步，或重新写求职信。';

/**
 * The resume page: a control pane with the archive, the job inputs, their match and the agent,
 * beside the work area with the editing card, the JSON editor and the preview. Open dialogs and
 * the JSON editor are page-local and start closed on every visit; everything else is app state.
 */
interface ResumePageProps {
  /** The agent's panel, drawn under the job description. */
  agentPanel: ReactNode;
}

export function ResumePage({ agentPanel }: ResumePageProps) {
  const state = useAppState();
  const { fileX, resume } = state;
  const [libraryOpen, setLibraryOpen] = useState(false);
  const [presetsOpen, setPresetsOpen] = useState(false);
  const [jsonOpen, setJsonOpen] = useState(false);
  const [shownExport, showExport, dismissExport] = useExportOutcome();
  const [pageCount, setPageCount] = useState(1);
  const [resumesOpen, setResumesOpen] = useState(false);
  const [chosenView, setView] = useState<PreviewView>('resume');
  const view: PreviewView = resume === null ? 'resume' : chosenView;
  const review = usePreviewReview(resume, state.factCheck);
  const controlPane = useRef<HTMLElement>(null);
  useWindowFittedPane(controlPane);
  // Unsaved archive edits are asked about before another archive replaces them; an unnamed
  // archive is named on the archive page.
  const guard = useUnsavedGuard({
    onMessage: (message) => void agentApi.pushEvent({ type: 'status', message }),
    onNeedName: () =>
      void agentApi.pushEvent({
        type: 'status',
        message: '当前档案尚未命名，请先在档案页命名并保存。',
      }),
  });
  const confirmArchiveChange = (row: StoredResumeRow) =>
    row.archiveName === null || row.archiveName === state.fileXPath
      ? Promise.resolve(true)
      : guard.confirmLeave();

  // The archive becomes current on both pages; the resume is rebuilt in the template in use.
  const openArchive = async (archive: FileX, name: string) => {
    try {
      await resumeApi.openArchive(archive, name);
    } catch (error) {
      await agentApi.pushEvent({ type: 'error', message: messageOf(error, String(error)) });
    }
  };

  // The agent's actions of the letter view; a rejected call is a line in the feed.
  const askAgent = (action: () => Promise<unknown>, fallback: string) =>
    void action().catch((error: unknown) =>
      agentApi.pushEvent({ type: 'error', message: messageOf(error, fallback) }),
    );
  const writeLetter = () => askAgent(agentApi.writeCoverLetter, '写求职信失败');
  const editText = (target: EditTarget, text: string) =>
    void resumeApi.edit({ kind: 'text', target, text });

  return (
    <section className="page page-b resume-page">
      <header className="resume-page-head no-print">
        <h1 className="page-header">简历</h1>
        <button type="button" onClick={() => setResumesOpen(true)}>
          简历库
        </button>
      </header>
      <div className="page-b-grid">
        <aside className="part-a card no-print" ref={controlPane}>
          <div className="current-archive">
            <span>
              当前档案：<strong>{currentArchiveLabel(fileX)}</strong>
            </span>
            <button
              type="button"
              className="icon-button"
              aria-label="打开档案"
              title="打开档案"
              onClick={() => setLibraryOpen(true)}
            >
              +
            </button>
          </div>
          <div className="job-inputs">
            <label className="field">
              <span className="field-label">目标公司</span>
              <SyncedInput value={state.targetCompany} onCommit={resumeApi.setTargetCompany} />
            </label>
            <label className="field">
              <span className="field-label">目标岗位</span>
              <SyncedInput value={state.targetRole} onCommit={resumeApi.setTargetRole} />
            </label>
            <label className="field job-description">
              <span className="field-label">岗位描述</span>
              <SyncedTextArea rows={7} value={state.jd} onCommit={resumeApi.setJd} />
            </label>
          </div>
          <JobMatchPanel match={state.jobMatch} />
          {agentPanel}
        </aside>
        <div className="part-b">
          {shownExport !== null && <ExportBanner shown={shownExport} onDismiss={dismissExport} />}
          <ResumeEditCard
            jsonOpen={jsonOpen}
            onToggleJson={() => setJsonOpen((open) => !open)}
            onManagePresets={() => setPresetsOpen(true)}
            onExported={showExport}
            onReviewClaims={review.showClaims}
            exportSource={view}
          />
          {jsonOpen && resume !== null && (
            <JsonEditorCard
              resume={resume}
              onReplace={(document) => void resumeApi.replaceDocument(document)}
            />
          )}
          {resume !== null && view === 'resume' && (
            <FitToOnePage
              resume={resume}
              blankItems={state.blankItems}
              pages={pageCount}
              onApply={(theme) => resumeApi.edit({ kind: 'theme', theme })}
            />
          )}
          {review.bar}
          {resume !== null && (
            <div className="preview-head no-print">
              <PreviewViewSwitch view={view} onChange={setView} />
              {view === 'letter' && coverLetterOf(resume) !== null && (
                <WriteLetterButton busy={state.agentBusy} onWrite={writeLetter} />
              )}
            </div>
          )}
          {resume !== null && view === 'letter' && (
            <div className="preview-wrap">
              <ViewBoundary message={LETTER_FAILED} resetKey={resume}>
                <CoverLetterView
                  resume={resume}
                  onEdit={editText}
                  marks={review.marks}
                  busy={state.agentBusy}
                  onWrite={writeLetter}
                  onShorten={() => askAgent(agentApi.shortenCoverLetter, '发送失败')}
                />
              </ViewBoundary>
            </div>
          )}
          {/* While the letter shows, the resume's pages stay laid out off screen: the agent's
              export prints them, and coming back needs no measuring. */}
          <div
            className={view === 'letter' ? 'preview-offscreen' : 'preview-wrap'}
            aria-hidden={view === 'letter' ? true : undefined}
          >
            {resume !== null ? (
              <ViewBoundary message={PREVIEW_FAILED} resetKey={resume}>
                <ResumePreview
                  document={resume}
                  blankItems={state.blankItems}
                  onEdit={editText}
                  onPagesChange={setPageCount}
                  marks={review.marks}
                />
              </ViewBoundary>
            ) : (
              <div className="card resume-empty">打开档案并生成后，预览将显示在此</div>
            )}
          </div>
        </div>
      </div>
      <ArchiveLibraryDialog
        open={libraryOpen}
        onClose={() => setLibraryOpen(false)}
        onOpenArchive={(archive, name) => void openArchive(archive, name)}
        confirmLeave={guard.confirmLeave}
      />
      <ResumeLibraryDialog
        open={resumesOpen}
        onClose={() => setResumesOpen(false)}
        confirmArchiveChange={confirmArchiveChange}
      />
      {guard.dialog}
      {resume !== null && (
        <ThemePresetDialog
          open={presetsOpen}
          onClose={() => setPresetsOpen(false)}
          theme={resume.theme}
          onApply={(theme) => void resumeApi.applyThemePreset(theme)}
        />
      )}
    </section>
  );
}
