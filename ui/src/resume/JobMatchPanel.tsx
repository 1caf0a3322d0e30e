import { useId, useState } from 'react';

import { messageOf, resumeApi } from '../bridge';
import type { ArchiveSource, JobMatch, RequirementMatch } from '../bridge';
import { JobMatchGroups } from '../kit/JobMatchGroups';
import './job-match-panel.css';

export const NO_JOB_DESCRIPTION = '粘贴岗位描述后显示匹配情况';

/** The two figures, each a share of the requirements, with a bar that shows both. */
function MatchFigures({ match }: { match: JobMatch }) {
  const { requirementCount: total, resumeCovered, archiveCovered } = match;
  const share = (count: number) => (total > 0 ? `${(100 * count) / total}%` : '0%');
  return (
    <div className="match-figures">
      <div className="match-figure-texts">
        <span className="match-figure">{`简历覆盖 ${resumeCovered}/${total} 项要求`}</span>
        <span className="match-figure match-figure-archive">{`档案覆盖 ${archiveCovered}/${total}`}</span>
      </div>
      <div className="match-bar" aria-hidden="true">
        <span className="match-bar-archive" style={{ width: share(archiveCovered) }} />
        <span className="match-bar-resume" style={{ width: share(resumeCovered) }} />
      </div>
    </div>
  );
}

/**
 * "岗位匹配" beside the job description: the core's match of the description against the
 * resume and the archive. "加入简历" shows an archive item or skill in the resume (one version
 * to go back to); a gap offers nothing that writes it. The body collapses under its title.
 */
export function JobMatchPanel({ match }: { match: JobMatch | null }) {
  const [open, setOpen] = useState(true);
  const [adding, setAdding] = useState(false);
  const [problem, setProblem] = useState('');
  const bodyId = useId();

  const add = async (source: ArchiveSource) => {
    setAdding(true);
    setProblem('');
    try {
      await resumeApi.addFromArchive(source);
    } catch (error) {
      setProblem(messageOf(error, '无法加入简历'));
    } finally {
      setAdding(false);
    }
  };

  const addButton = ({ verdict, source, name }: RequirementMatch) =>
    verdict === 'archive' && source !== undefined ? (
      <button
        type="button"
        className="button-small match-add"
        aria-label={`加入简历：${name}`}
        disabled={adding}
        onClick={() => void add(source)}
      >
        加入简历
      </button>
    ) : null;

  const title = <span className="job-match-title">岗位匹配</span>;
  if (match === null) {
    return (
      <section className="job-match" aria-label="岗位匹配">
        {title}
        <p className="job-match-empty">{NO_JOB_DESCRIPTION}</p>
      </section>
    );
  }

  const hasRequirements = match.requirements.length > 0;
  const listed = open && hasRequirements;
  return (
    <section className={listed ? 'job-match job-match-listed' : 'job-match'} aria-label="岗位匹配">
      {hasRequirements ? (
        <button
          type="button"
          className="job-match-toggle"
          aria-expanded={open}
          aria-controls={bodyId}
          onClick={() => setOpen(!open)}
        >
          {title}
          <span className="job-match-marker" aria-hidden="true">
            {open ? '▾' : '▸'}
          </span>
        </button>
      ) : (
        title
      )}
      <MatchFigures match={match} />
      {problem !== '' && (
        <p className="job-match-problem" role="status">
          {problem}
        </p>
      )}
      {!hasRequirements && <p className="job-match-empty">岗位描述中没有识别出具体要求</p>}
      {listed && (
        <div className="job-match-body" id={bodyId}>
          <JobMatchGroups match={match} actionFor={addButton} />
        </div>
      )}
    </section>
  );
}
