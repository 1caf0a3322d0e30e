import { useState } from 'react';
import type { ReactNode } from 'react';

import type { JobMatch, MatchVerdict, RequirementKind, RequirementMatch } from '../bridge';
import './job-match.css';

const KIND_LABELS: Readonly<Record<RequirementKind, string>> = {
  years: '工作年限',
  degree: '学历',
  major: '专业',
  certificate: '证书',
  language: '语言',
  skill: '技能',
  duty: '职责',
};

/** The three verdicts in the order they are shown. */
const GROUPS: readonly { verdict: MatchVerdict; title: string }[] = [
  { verdict: 'resume', title: '简历已体现' },
  { verdict: 'archive', title: '档案有、简历未写' },
  { verdict: 'gap', title: '档案中没有' },
];

export const GAP_HINT = '如属实，请先补充到档案';

/** Where the resume shows a requirement, as the user finds it: "工作经历 · 第 2 项". */
export function matchPlaceText(requirement: RequirementMatch): string {
  const where = requirement.where;
  if (where === undefined) return '';
  if (where.item < 0) return where.sectionTitle !== '' ? where.sectionTitle : '个人信息';
  return `${where.sectionTitle} · 第 ${where.item + 1} 项`;
}

/** What holds a requirement in the archive: the item's section and name, else the skill. */
function archiveHolderText(requirement: RequirementMatch): string {
  const source = requirement.source;
  if (source === undefined) return '档案中多段经历合计';
  const name = source.label !== '' ? source.label : source.skill;
  return source.sectionTitle !== '' ? `${source.sectionTitle} · ${name}` : name;
}

function detailText(requirement: RequirementMatch): string {
  switch (requirement.verdict) {
    case 'resume':
      return matchPlaceText(requirement);
    case 'archive':
      return archiveHolderText(requirement);
    default:
      return GAP_HINT;
  }
}

interface RequirementRowProps {
  requirement: RequirementMatch;
  action: ReactNode;
}

/** One requirement: its name (which opens to its sentence), kind, must or nice, and where it is. */
function RequirementRow({ requirement, action }: RequirementRowProps) {
  const [open, setOpen] = useState(false);
  const { kind, name, must, sentence, verdict } = requirement;
  const detail = detailText(requirement);
  return (
    <li className={`match-requirement match-${verdict}`} title={sentence}>
      <div className="match-requirement-line">
        <button
          type="button"
          className="match-requirement-name"
          aria-expanded={open}
          onClick={() => setOpen(!open)}
        >
          {name}
        </button>
        <span className="match-tag">{KIND_LABELS[kind] ?? kind}</span>
        <span className={`match-tag ${must ? 'match-must' : 'match-nice'}`}>
          {must ? '必须' : '加分'}
        </span>
        {action}
      </div>
      {detail !== '' && <div className="match-requirement-detail">{detail}</div>}
      {open && sentence !== '' && <div className="match-requirement-sentence">{sentence}</div>}
    </li>
  );
}

interface JobMatchGroupsProps {
  match: JobMatch;
  /** What a requirement offers beside its name ("加入简历"); nothing by default. */
  actionFor?: (requirement: RequirementMatch) => ReactNode;
}

/**
 * The requirements of a job match in three groups, each shown only when it has any and each
 * collapsible: 简历已体现, 档案有、简历未写, 档案中没有. Within a group the core's order stands
 * (must-haves first).
 */
export function JobMatchGroups({ match, actionFor }: JobMatchGroupsProps) {
  const [collapsed, setCollapsed] = useState<Partial<Record<MatchVerdict, boolean>>>({});
  const toggle = (verdict: MatchVerdict) =>
    setCollapsed((current) => ({ ...current, [verdict]: current[verdict] !== true }));

  return (
    <div className="match-groups">
      {GROUPS.map(({ verdict, title }) => {
        const requirements = match.requirements.filter((entry) => entry.verdict === verdict);
        if (requirements.length === 0) return null;
        const open = collapsed[verdict] !== true;
        return (
          <section key={verdict} className={`match-group match-group-${verdict}`}>
            <button
              type="button"
              className="match-group-toggle"
              aria-expanded={open}
              onClick={() => toggle(verdict)}
            >
              <span className="match-group-title">{title}</span>
              <span className="match-group-count">{requirements.length}</span>
            </button>
            {open && (
              <ul className="match-requirements" aria-label={title}>
                {requirements.map((requirement) => (
                  <RequirementRow
                    key={`${requirement.kind}:${requirement.name}`}
                    requirement={requirement}
                    action={actionFor?.(requirement)}
                  />
                ))}
              </ul>
            )}
          </section>
        );
      })}
    </div>
  );
}
