import { useEffect, useState } from 'react';

import { host, hostApi, messageOf } from '../bridge';
import type { ExportOutcome } from '../bridge';

/**
 * The export the banner describes: the written file, and for a PDF the host's report with the
 * check of the file read back (Word and JSON Resume files are written as they are, unchecked).
 */
export interface ShownExport {
  file: string;
  pdf?: ExportOutcome;
}

/**
 * The newest written export, whoever started it (the page's buttons or the agent): a PDF as
 * the host reports it, a Word or JSON Resume file as the page hands it to `show`. Each
 * replaces the one before, so the banner never describes an older export.
 */
export function useExportOutcome(): [ShownExport | null, (shown: ShownExport) => void, () => void] {
  const [shown, setShown] = useState<ShownExport | null>(null);
  useEffect(
    () =>
      host.on('exportFinished', (report) => {
        const next = report as unknown as ExportOutcome;
        // A cancelled dialog wrote nothing: the banner of an earlier export stays.
        if (next.cancelled !== true && next.file !== undefined)
          setShown({ file: next.file, pdf: next });
      }),
    [],
  );
  return [shown, setShown, () => setShown(null)];
}

function fileNameOf(path: string): string {
  return path.split(/[\\/]/).at(-1) ?? path;
}

interface ExportBannerProps {
  shown: ShownExport;
  onDismiss: () => void;
}

/**
 * "已导出：{file}"; for a PDF, the way to its folder and what the check of the written file
 * found: "导出检查通过", or each thing a reader of the file would lose.
 */
export function ExportBanner({ shown, onDismiss }: ExportBannerProps) {
  const [openFailed, setOpenFailed] = useState('');
  const { file, pdf } = shown;
  const problems = pdf?.error !== undefined ? [pdf.error] : (pdf?.problems ?? []);
  const openFolder = (id: number) =>
    hostApi.openExportFolder(id).then(
      () => setOpenFailed(''),
      (error: unknown) => setOpenFailed(messageOf(error, '无法打开所在文件夹')),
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
        {pdf !== undefined && (
          <button type="button" className="button-small" onClick={() => void openFolder(pdf.id)}>
            打开所在文件夹
          </button>
        )}
        <button type="button" className="button-small" aria-label="关闭" onClick={onDismiss}>
          ×
        </button>
      </div>
      {pdf !== undefined &&
        (problems.length === 0 ? (
          <div className="export-check">导出检查通过</div>
        ) : (
          <ul className="export-check">
            {problems.map((problem) => (
              <li key={problem}>{problem}</li>
            ))}
          </ul>
        ))}
      {openFailed !== '' && <div className="export-check">{openFailed}</div>}
    </div>
  );
}
