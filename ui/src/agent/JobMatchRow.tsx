import type { JobMatch } from '../bridge';
import { JobMatchGroups } from '../kit/JobMatchGroups';
import { OpeningRow } from './OpeningRow';

/**
 * The job match after a run: one line ("岗位匹配：简历覆盖 …") that opens to the requirements in
 * their groups, as the resume page's panel shows them. It records the run; adding from the
 * archive is the panel's, which follows the resume as it is now.
 */
export function JobMatchRow({ text, match }: { text: string; match: JobMatch }) {
  return (
    <OpeningRow className="agent-job-match" toggleClassName="agent-job-match-toggle" text={text}>
      {match.requirements.length > 0 && (
        <div className="agent-job-match-lists">
          <JobMatchGroups match={match} />
        </div>
      )}
    </OpeningRow>
  );
}
