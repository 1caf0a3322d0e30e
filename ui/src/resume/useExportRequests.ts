import { useEffect } from 'react';

import { agentApi, host, messageOf } from '../bridge';
import type { ExportAnswer } from '../bridge';
import { exportCheckedPdf, exportOutcomeLine } from './checkedExport';

/**
 * Runs one export the core asked for and answers it once the file is written and checked. The
 * agent's export is its own tool call, so the core asks no question before it. The
 * model gets only the result word or the failure; the file and the check's verdict go to the
 * feed as the answer's note, since the file's path names the user.
 */
async function answerExportRequest(request: Record<string, unknown>): Promise<void> {
  const id = request['id'];
  if (typeof id !== 'number') return;
  let answer: ExportAnswer;
  try {
    const { result, outcome } = await exportCheckedPdf();
    const line = exportOutcomeLine(outcome);
    // A cancelled export is a failure of the tool: the model must not go on as if it had a file.
    answer = outcome.cancelled === true ? { error: line, note: line } : { result, note: line };
  } catch (error) {
    const message = messageOf(error, String(error));
    answer = { error: message, note: message };
  }
  await agentApi.answerExport(id, answer);
}

/**
 * Answers the agent's export requests: its export tool waits while the page prints. Mount once
 * for the whole app, so a request is answered on any page (without a preview on screen the
 * answer is the export's failure).
 */
export function useExportRequests(): void {
  useEffect(
    () =>
      host.on('exportRequest', (request) => {
        // An answer the bridge cannot deliver has nowhere else to go.
        answerExportRequest(request).catch(() => undefined);
      }),
    [],
  );
}
