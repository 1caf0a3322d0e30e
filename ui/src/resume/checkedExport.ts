import { host, resumeApi } from '../bridge';
import type { ExportOutcome } from '../bridge';
import { exportResumePdf, previewPageTexts } from './exportPdf';
import type { ExportResult, PrintedPages } from './exportPdf';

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
 * Exports the preview (or the cover letter's pages) to PDF (the core's "pdf" format, which the
 * page prints) and waits for the core's check of the written file: the core gets the text of
 * every page first, so it can tell what a reader of the file would lose. Rejects with
 * "未找到简历预览" ("未找到求职信") when they are not on screen.
 */
export async function exportCheckedPdf(source: PrintedPages = 'resume'): Promise<CheckedExport> {
  const pages = previewPageTexts(source);
  const print = await resumeApi.export('pdf', source, pages);
  const id = print?.id ?? -1;
  const finished = awaitOutcome(id);
  try {
    const result = await exportResumePdf(print?.title ?? '', source);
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
