/**
 * The section kinds with their default titles, in the order the add-section selector lists
 * them. The core holds the same table; the page needs it to draw chips and the selector.
 */
export const SECTION_TITLES = {
  summary: '个人总结',
  education: '教育经历',
  experience: '工作经历',
  project: '项目经历',
  skill: '专业技能',
  certificate: '证书资质',
  language: '语言能力',
  award: '获奖荣誉',
  publication: '论文著作',
  interest: '兴趣爱好',
  custom: '自定义板块',
} as const;

export type SectionType = keyof typeof SECTION_TITLES;

export const SECTION_TYPES = Object.keys(SECTION_TITLES) as SectionType[];

/** The default title of a kind, or undefined for a kind the table does not know. */
export function sectionTitleOf(type: string): string | undefined {
  return Object.hasOwn(SECTION_TITLES, type) ? SECTION_TITLES[type as SectionType] : undefined;
}
