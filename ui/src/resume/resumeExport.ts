import { messageOf, resumeApi } from '../bridge';
import { exportCheckedPdf } from './checkedExport';

/**
 * Asks the core's question before an export ("有 N 处内容在档案中找不到，仍要导出？"); true to go
 * on. Looking at the claims instead is the asker's to arrange.
 */
export type ConfirmExport = (question: string) => Promise<boolean>;

/**
 * "导出 PDF" and "导出 Word" of the resume page: the core checks its current resume first and
 * refuses without one or while the check finds errors (warnings are said in one line and do
 * not block); while the resume says what the archive does not hold, the core's question is
 * asked through `confirm` and only "导出" goes on. Then the preview is printed and the file
 * checked, or the name goes to `write` (the Word export). Each refusal or failure is one line
 * handed to `report`, for the agent log.
 */
export async function exportFromResumePage(
  report: (message: string) => unknown,
  confirm: ConfirmExport,
  write: (name: string) => Promise<unknown> = exportCheckedPdf,
): Promise<void> {
  try {
    const check = await resumeApi.checkExport();
    if (check.kind !== 'done') {
      report(check.message);
      return;
    }
    if (check.question !== undefined && !(await confirm(check.question))) return;
    if (check.notice !== undefined) report(check.notice);
    // A PDF's outcome shows in the export banner, which hears it from the core.
    await write(check.name ?? '');
  } catch (error) {
    report(messageOf(error, '导出失败'));
  }
}
