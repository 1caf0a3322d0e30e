import { host, resumeApi } from '../bridge';
import type { ExportOutcome } from '../bridge';
import { exportResumePdf, previewPageTexts } from './exportPdf';
import type { ExportResult } from './exportPdf';

/** A print, and what the core found once the file was written and read back. */
export interface CheckedExport {
  result: ExportResult;
  outcome: ExportOutcome;
}

/** Resolves with the core's report on export `id`; `stop` gives up listening. */
function awaitOutcome(id: number) {
  let stop = () => undefined as void;
  const outcome = new Promise<ExportOutcome>((resolve) => {
    stop = host.on('exportFinished', (report) => {
      if (report['id'] !== id) return;
      stop();
      resolve(report as unknown as ExportOutcome);
    });
  });
  return { outcome, stop };
}

/**
 * Exports the preview to PDF (the core's "pdf" format, which the page prints) and waits for the
 * core's check of the written file: the core gets the text of every page first, so it can tell
 * what a reader of the file would lose. Rejects with "未找到简历预览" when no preview is on screen.
 */
export async function exportCheckedPdf(): Promise<CheckedExport> {
  const pages = previewPageTexts();
  const print = await resumeApi.export('pdf', 'resume', pages);
  const id = print?.id ?? -1;
  const finished = awaitOutcome(id);
  try {
    const result = await exportResumePdf(print?.title ?? '');
    return { result, outcome: await finished.outcome };
  } catch (error) {
    finished.stop();
    throw error;
  }
}

/** An export's outcome as one line of the agent's feed: the file and the check's verdict. */
export function exportOutcomeLine(outcome: ExportOutcome): string {
  if (outcome.cancelled === true) return '已取消导出';
  if (outcome.error !== undefined) return outcome.error;
  return `已导出：${outcome.file ?? ''}；${outcome.summary ?? ''}`;
}
