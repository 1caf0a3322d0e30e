import { messageOf, resumeApi } from '../bridge';
import type { ExportFormat, ExportSource } from '../bridge';

/**
 * Asks the core's question before an export ("有 N 处内容在档案中找不到，仍要导出？"); true to go
 * on. Looking at the claims instead is the asker's to arrange.
 */
export type ConfirmExport = (question: string) => Promise<boolean>;

/** What a page does with the steps of an export. */
export interface ExportHandlers {
  /** Shows one line: a refusal, the check's warnings, a copy's outcome, a failure. */
  report: (message: string) => unknown;
  /** Asks the core's question; without it, an export the core asks about is not written. */
  confirm?: ConfirmExport;
  /** A file was written at `path`. */
  onWritten?: (path: string) => unknown;
  /** Prints the preview, for the formats the core says are printed (PDF). */
  print?: () => Promise<unknown>;
}

/**
 * One export of any format of the core's registry: the core's check for the format first
 * (refused without a document or, for the formats the core checks, while it finds errors;
 * warnings said in one line; its question asked through `confirm`, and only "导出" goes on),
 * then the core writes it (a save dialog, the clipboard) or the page prints the preview. Each
 * refusal or failure is one line handed to `report`.
 */
export async function runExport(
  format: ExportFormat,
  handlers: ExportHandlers,
  source: ExportSource = 'resume',
): Promise<void> {
  const { report, confirm, onWritten, print } = handlers;
  try {
    const check = await resumeApi.prepareExport(format, source);
    if (check.kind !== 'done') {
      report(check.message);
      return;
    }
    if (check.question !== undefined && !(await confirm?.(check.question))) return;
    if (check.notice !== undefined) report(check.notice);
    // A PDF's outcome shows in the export banner, which hears it from the core.
    if (check.printed === true) {
      await print?.();
      return;
    }
    const written = await resumeApi.export(format, source);
    if (written?.path !== undefined) onWritten?.(written.path);
    if (written?.message !== undefined) report(written.message);
  } catch (error) {
    report(messageOf(error, '导出失败'));
  }
}
