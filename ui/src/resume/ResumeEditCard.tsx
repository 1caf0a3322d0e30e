import { useAppState } from '../state/AppState';
import { useCatalog } from '../state/catalog';
import { agentApi, resumeApi } from '../bridge';
import { runExport } from '../kit/exportFlow';
import type { ExportHandlers } from '../kit/exportFlow';
import { AvatarRow } from './AvatarRow';
import type { ShownExport } from './ExportBanner';
import { useExportQuestion } from './ExportQuestion';
import { exportCheckedPdf } from './checkedExport';
import { TemplateButtons, ThemeRows } from './ThemeControls';
import type { PatchTheme } from './ThemeControls';

interface ResumeEditCardProps {
  jsonOpen: boolean;
  onToggleJson: () => void;
  onManagePresets: () => void;
  /** A Word or JSON Resume file was written: the export banner describes it now. */
  onExported: (shown: ShownExport) => void;
  /** "先查看" before an export: show the claims the archive does not hold. */
  onReviewClaims: () => void;
  /** What the documents' exports write: the resume, or its letter while the letter shows. */
  exportSource: 'resume' | 'letter';
}

const LETTER_HAS_NO_FORMAT = '求职信不导出为此格式，请切换到「简历」视图';

/**
 * The card "简历编辑": avatar, templates and, with a resume, the theme rows, section switches and
 * actions. Every control acts on the app state; each committed value is one patch, so one
 * version to go back to.
 */
export function ResumeEditCard({
  jsonOpen,
  onToggleJson,
  onManagePresets,
  onExported,
  onReviewClaims,
  exportSource,
}: ResumeEditCardProps) {
  const { resume } = useAppState();
  const wordExportNote = useCatalog()?.messages.wordExportNote;

  const patchTheme: PatchTheme = (key, value) =>
    void resumeApi.edit({ kind: 'theme', theme: { [key]: value } });

  // The core sets it on the resume as it is now (without one, the picture is dropped: the
  // avatar belongs to a resume only), so an agent's edit made meanwhile stays.
  const changeAvatar = (value: string | null) => void resumeApi.setAvatar(value);

  // Without a resume the core builds the first one from the open archive in this template.
  const chooseTemplate = (templateId: string) =>
    void resumeApi.edit({ kind: 'template', templateId });

  const report = (message: string) => agentApi.pushEvent({ type: 'assistant', message });
  const question = useExportQuestion();
  const confirm = async (text: string) => {
    const answer = await question.ask(text);
    if (answer === 'review') onReviewClaims();
    return answer === 'export';
  };
  // Every button names a format of the core's registry; the core checks, names and writes it.
  const handlers: ExportHandlers = {
    report,
    confirm,
    onWritten: (path) => onExported({ file: path }),
    print: () => exportCheckedPdf(exportSource),
  };
  // PDF, Word and plain text export what is shown; the data formats are the resume's alone.
  const letterShown = exportSource === 'letter';
  const exportPdf = () => runExport('pdf', handlers, exportSource);
  const exportWord = () => runExport('word', handlers, exportSource);
  const exportJsonResume = () => runExport('jsonResume', handlers);
  // Plain text for the many forms that show Markdown as it is; Markdown for those that render it.
  const copyAsText = () => runExport('text', handlers, exportSource);
  const copyAsMarkdown = () => runExport('markdown', handlers);

  return (
    <div className="card theme-panel no-print">
      <h2 className="theme-panel-title">简历编辑</h2>
      <AvatarRow resume={resume} onAvatarChange={changeAvatar} patchTheme={patchTheme} />
      <TemplateButtons currentId={resume?.layout.templateId ?? null} onChoose={chooseTemplate} />
      {resume !== null && (
        <>
          <ThemeRows theme={resume.theme} patchTheme={patchTheme} />
          <div className="theme-row">
            {resume.content.sections.map((section) => {
              // As the preview reads it: only an explicit false hides a section.
              const visible = section.visible !== false;
              return (
                <button
                  key={section.id}
                  type="button"
                  className={`button-small${visible ? ' active' : ''}`}
                  aria-pressed={visible}
                  onClick={() =>
                    void resumeApi.edit({
                      kind: 'sectionVisible',
                      sectionId: section.id,
                      visible: !visible,
                    })
                  }
                >
                  {section.title}
                </button>
              );
            })}
          </div>
          <div className="theme-row">
            <button
              type="button"
              className="button-small"
              onClick={() => void resumeApi.resetEditorTheme()}
            >
              重置主题
            </button>
            <button type="button" className="button-small" onClick={onManagePresets}>
              管理主题
            </button>
            <button
              type="button"
              className="button-small button-primary"
              onClick={() => void exportPdf()}
            >
              导出 PDF
            </button>
            <button
              type="button"
              className="button-small"
              title={wordExportNote}
              onClick={() => void exportWord()}
            >
              导出 Word
            </button>
            <button
              type="button"
              className="button-small"
              disabled={letterShown}
              title={letterShown ? LETTER_HAS_NO_FORMAT : undefined}
              onClick={() => void exportJsonResume()}
            >
              导出 JSON Resume
            </button>
            <button
              type="button"
              className="button-small"
              title={
                letterShown ? '以纯文本复制求职信全文' : '以纯文本复制简历全文，便于粘贴到网申表单'
              }
              onClick={() => void copyAsText()}
            >
              复制为文本
            </button>
            <button
              type="button"
              className="button-small"
              disabled={letterShown}
              title={
                letterShown
                  ? LETTER_HAS_NO_FORMAT
                  : '以 Markdown 复制简历全文，用于支持 Markdown 的编辑器'
              }
              onClick={() => void copyAsMarkdown()}
            >
              复制为 Markdown
            </button>
            <button type="button" className="button-small" onClick={onToggleJson}>
              {jsonOpen ? '关闭 JSON' : 'JSON 编辑'}
            </button>
          </div>
        </>
      )}
      {question.dialog}
    </div>
  );
}
