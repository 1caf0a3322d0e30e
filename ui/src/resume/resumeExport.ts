import { messageOf, resumeApi } from '../bridge';
import { exportCheckedPdf } from './checkedExport';

/**
 * "导出 PDF" of the resume page: the core checks its current resume first and refuses without
 * one or while the check finds errors (warnings are said in one line and do not block); then
 * the preview is printed and the file checked, or the name goes to `write` (the Word export).
 * Each refusal or failure is one line handed to `report`, for the agent log.
 */
export async function exportFromResumePage(
  report: (message: string) => unknown,
  write: (name: string) => Promise<unknown> = exportCheckedPdf,
): Promise<void> {
  try {
    const check = await resumeApi.checkExport();
    if (check.kind !== 'done') {
      report(check.message);
      return;
    }
    if (check.notice !== undefined) report(check.notice);
    // A PDF's outcome shows in the export banner, which hears it from the core.
    await write(check.name ?? '');
  } catch (error) {
    report(messageOf(error, '导出失败'));
  }
}
