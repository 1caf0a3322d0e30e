import { useEffect, useState } from 'react';

import { host, hostApi } from '../bridge';
import type { ExportOutcome } from '../bridge';

/** The newest written export, whoever started it (the page's button or the agent). */
export function useExportOutcome(): [ExportOutcome | null, () => void] {
  const [outcome, setOutcome] = useState<ExportOutcome | null>(null);
  useEffect(
    () =>
      host.on('exportFinished', (report) => {
        const next = report as unknown as ExportOutcome;
        // A cancelled dialog wrote nothing: the banner of an earlier export stays.
        if (next.cancelled !== true && next.file !== undefined) setOutcome(next);
      }),
    [],
  );
  return [outcome, () => setOutcome(null)];
}

function fileNameOf(path: string): string {
  return path.split(/[\\/]/).at(-1) ?? path;
}

interface ExportBannerProps {
  outcome: ExportOutcome;
  onDismiss: () => void;
}

/**
 * "已导出：{file}" with the way to its folder, and what the check of the written file found:
 * "导出检查通过", or each thing a reader of the file would lose.
 */
export function ExportBanner({ outcome, onDismiss }: ExportBannerProps) {
  const [openFailed, setOpenFailed] = useState('');
  const file = outcome.file ?? '';
  const problems = outcome.error !== undefined ? [outcome.error] : (outcome.problems ?? []);
  const openFolder = () =>
    hostApi.openExportFolder(outcome.id).then(
      () => setOpenFailed(''),
      (error: unknown) => setOpenFailed(error instanceof Error ? error.message : String(error)),
    );
  return (
    <div
      className={`notice export-banner no-print${problems.length > 0 ? ' export-banner-warn' : ''}`}
      role="status"
    >
      <div className="export-banner-row">
        <span className="export-banner-file" title={file}>
          已导出：{fileNameOf(file)}
        </span>
        <button type="button" className="button-small" onClick={() => void openFolder()}>
          打开所在文件夹
        </button>
        <button type="button" className="button-small" aria-label="关闭" onClick={onDismiss}>
          ×
        </button>
      </div>
      {problems.length === 0 ? (
        <div className="export-check">导出检查通过</div>
      ) : (
        <ul className="export-check">
          {problems.map((problem) => (
            <li key={problem}>{problem}</li>
          ))}
        </ul>
      )}
      {openFailed !== '' && <div className="export-check">{openFailed}</div>}
    </div>
  );
}
