import { useAppState } from '../state/AppState';
import { useCatalog } from '../state/catalog';
import { messageOf, resumeApi } from '../bridge';
import { AvatarRow } from './AvatarRow';
import type { ShownExport } from './ExportBanner';
import { useExportQuestion } from './ExportQuestion';
import { exportFromResumePage } from './resumeExport';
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
}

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
}: ResumeEditCardProps) {
  const state = useAppState();
  const { resume, fileX } = state;
  const wordExportNote = useCatalog()?.messages.wordExportNote;

  const patchTheme: PatchTheme = (key, value) =>
    void state.patchResume({ op: 'set_theme', theme: { [key]: value } });

  // The core sets it on the resume as it is now (without one, the picture is dropped: the
  // avatar belongs to a resume only), so an agent's edit made meanwhile stays.
  const changeAvatar = (value: string | null) => void state.setResumeAvatar(value);

  const chooseTemplate = async (templateId: string) => {
    if (resume !== null) await state.patchResume({ op: 'set_template', templateId });
    else if (fileX !== null)
      await state.setResume(await state.buildResumeFromFileX(fileX, templateId));
  };

  const report = (message: string) => state.pushAgentEvent({ type: 'assistant', message });
  const showSaved = (file: { path: string } | null) => {
    if (file !== null) onExported({ file: file.path });
  };
  const question = useExportQuestion();
  const confirm = async (text: string) => {
    const answer = await question.ask(text);
    if (answer === 'review') onReviewClaims();
    return answer === 'export';
  };
  const exportPdf = () => exportFromResumePage(report, confirm);
  const exportWord = () =>
    exportFromResumePage(report, confirm, async () => showSaved(await resumeApi.exportWord()));
  const exportJsonResume = () =>
    resumeApi
      .exportJsonResume('resume')
      .then(showSaved, (error: unknown) => report(messageOf(error, '导出失败')));
  // Plain text for the many forms that show Markdown as it is; Markdown for those that render it.
  const copy = (copied: Promise<unknown>, done: string) =>
    copied.then(
      () => report(done),
      (error: unknown) => report(messageOf(error, '复制失败')),
    );
  const copyAsText = () => copy(resumeApi.copyPlainText(), '已复制为文本');
  const copyAsMarkdown = () => copy(resumeApi.copyMarkdown(), '已复制为文本（Markdown）');

  return (
    <div className="card theme-panel no-print">
      <h2 className="theme-panel-title">简历编辑</h2>
      <AvatarRow resume={resume} onAvatarChange={changeAvatar} patchTheme={patchTheme} />
      <TemplateButtons
        currentId={resume?.layout.templateId ?? null}
        onChoose={(id) => void chooseTemplate(id)}
      />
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
                    void state.patchResume({
                      op: 'toggle_section',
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
              onClick={() => void state.resetEditorTheme()}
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
            <button type="button" className="button-small" onClick={() => void exportJsonResume()}>
              导出 JSON Resume
            </button>
            <button
              type="button"
              className="button-small"
              title="以纯文本复制简历全文，便于粘贴到网申表单"
              onClick={() => void copyAsText()}
            >
              复制为文本
            </button>
            <button
              type="button"
              className="button-small"
              title="以 Markdown 复制简历全文，用于支持 Markdown 的编辑器"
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
