import { useState } from 'react';

import { messageOf, resumeApi } from '../bridge';
import type { BlankItemPlaces, FitMeasurement, ResumeDocument, Theme } from '../bridge';
import { MeasuringProbe } from './ResumePreview';
import type { PageFit } from './ResumePreview';

interface Probe {
  level: number;
  document: ResumeDocument;
  resolve: (fit: PageFit) => void;
}

interface FitToOnePageProps {
  resume: ResumeDocument;
  /** The core's places of the resume's blank items, which the pages leave out. */
  blankItems?: readonly BlankItemPlaces[];
  /** Pages of the preview now; the action shows only from a second page on. */
  pages: number;
  /** Applies the members of the theme that change, as one "set_theme" patch. */
  onApply: (theme: Theme) => Promise<unknown>;
}

/**
 * "压缩到一页": the core searches for the smallest squeeze of spacing, then of type sizes,
 * that fits; the page measures each theme it asks about off screen with the real paginator.
 * The found change is one patch; when nothing within the floors fits, the core's explanation
 * shows and nothing changes.
 */
export function FitToOnePage({ resume, blankItems, pages, onApply }: FitToOnePageProps) {
  const [probe, setProbe] = useState<Probe | null>(null);
  const [message, setMessage] = useState('');
  if (pages <= 1) return null;

  const measureAt = (level: number, theme: Theme) =>
    new Promise<PageFit>((resolve) => setProbe({ level, document: { ...resume, theme }, resolve }));

  const run = async () => {
    setMessage('');
    const measured: FitMeasurement[] = [];
    try {
      for (;;) {
        const step = await resumeApi.fitOnePage(resume.theme, [...measured]);
        if ('measure' in step) {
          const { level, theme } = step.measure;
          measured.push({ level, ...(await measureAt(level, theme)) });
        } else if ('apply' in step) {
          await onApply(step.apply);
          return;
        } else {
          setMessage(step.refuse);
          return;
        }
      }
    } catch (error) {
      setMessage(messageOf(error, '压缩失败'));
    } finally {
      setProbe(null);
    }
  };

  return (
    <div className="fit-page no-print">
      <button
        type="button"
        className="button-small"
        disabled={probe !== null}
        onClick={() => void run()}
      >
        压缩到一页
      </button>
      {message !== '' && (
        <span className="fit-page-message" role="status">
          {message}
        </span>
      )}
      {probe !== null && (
        <MeasuringProbe
          key={probe.level}
          document={probe.document}
          blankItems={blankItems}
          onMeasured={probe.resolve}
        />
      )}
    </div>
  );
}
