import type { ArchiveSource, JobMatch, RequirementMatch } from './bridge';

/** The archive's skill item that holds SQL, as "加入简历" sends it back. */
export const SQL_SOURCE: ArchiveSource = {
  sectionId: 'skill-sample',
  sectionTitle: '专业技能',
  item: 2,
  label: '编程语言：Python、SQL',
  skill: 'SQL',
};

function requirement(
  kind: RequirementMatch['kind'],
  name: string,
  must: boolean,
  verdict: RequirementMatch['verdict'],
  extra: Partial<RequirementMatch> = {},
): RequirementMatch {
  const sentence = `任职要求：${name}`;
  return { kind, name, text: name, must, sentence, verdict, ...extra };
}

/**
 * A job match as the core records it, for tests: must-haves first, each verdict with and
 * without what it points to (years held across several jobs have no single source).
 */
export const JOB_MATCH: JobMatch = {
  requirementCount: 8,
  resumeCovered: 3,
  archiveCovered: 6,
  gapCount: 2,
  requirements: [
    requirement('skill', 'Python', true, 'resume', {
      where: { sectionId: 'skill', sectionTitle: '专业技能', item: 0, field: 'items' },
    }),
    requirement('degree', '本科', true, 'resume', {
      where: { sectionId: 'edu', sectionTitle: '教育经历', item: 1, field: 'degree' },
    }),
    requirement('skill', 'SQL', true, 'archive', { source: SQL_SOURCE }),
    requirement('years', '3 年', true, 'archive'),
    requirement('certificate', 'PMP', true, 'gap'),
    requirement('skill', 'Kubernetes', false, 'archive', {
      text: 'K8s',
      source: { ...SQL_SOURCE, sectionTitle: '', item: 3, label: '', skill: 'k8s' },
    }),
    requirement('language', '英语', false, 'gap'),
    requirement('duty', '数据看板', false, 'resume', {
      where: { sectionId: '', sectionTitle: '', item: -1, field: 'summary' },
    }),
  ],
};
