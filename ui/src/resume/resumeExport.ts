import { resumeModel } from '../bridge';
import { exportCheckedPdf } from './checkedExport';
import type { ResumeDocument } from './types';

function messageOf(error: unknown): string {
  return error instanceof Error && error.message !== '' ? error.message : '导出失败';
}

/**
 * "导出 PDF" of the resume page: refuses without a resume or while the check finds errors
 * (warnings are reported in one line and do not block), then prints the preview and waits for the check of the file, or
 * hands the name to `write` (the Word export). Each refusal or failure is one line handed
 * to `report`, for the agent log.
 */
export async function exportFromResumePage(
  resume: ResumeDocument | null,
  report: (message: string) => unknown,
  write: (name: string) => Promise<unknown> = exportCheckedPdf,
): Promise<void> {
  if (resume === null) {
    report('无简历可导出');
    return;
  }
  try {
    const findings = await resumeModel.diagnose(resume);
    const errors = findings.filter((entry) => entry.level === 'error');
    if (errors.length > 0) {
      report(`校验失败：${errors.map((entry) => entry.message).join('；')}`);
      return;
    }
    // Warnings (an empty section, a claim the archive does not hold) are said, not enforced.
    const warnings = findings.filter((entry) => entry.level === 'warn');
    if (warnings.length > 0)
      report(`导出提示：${warnings.map((entry) => entry.message).join('；')}`);
    const name = resume.content.profile['name'];
    // A PDF's outcome shows in the export banner, which hears it from the core.
    await write(typeof name === 'string' ? name : '');
  } catch (error) {
    report(messageOf(error));
  }
}
