/** What a job description asks for, by kind: the core reads them without a model. */
export type RequirementKind =
  'years' | 'degree' | 'major' | 'certificate' | 'language' | 'skill' | 'duty';

/** 简历已体现 ("resume"), 档案有、简历未写 ("archive"), 档案中没有 ("gap"). */
export type MatchVerdict = 'resume' | 'archive' | 'gap';

/** Where the resume shows a requirement; `sectionId` "" and `item` -1 for the profile. */
export interface MatchPlace {
  sectionId: string;
  sectionTitle: string;
  /** -1 for the section as a whole. */
  item: number;
  field: string;
}

/**
 * The archive item, or one skill of a skill item, that holds a requirement the resume leaves
 * out: what "加入简历" sends back to the core as it came.
 */
export interface ArchiveSource {
  sectionId: string;
  sectionTitle: string;
  item: number;
  /** The item as the page names it ("示例科技 · 数据分析师", "编程语言：Python、SQL"). */
  label: string;
  /** The skill as the archive writes it; "" for the whole item. */
  skill: string;
}

/** One requirement of the job description with its verdict. */
export interface RequirementMatch {
  kind: RequirementKind;
  /** What is asked, as shown ("Kubernetes", "本科", "3 年"). */
  name: string;
  /** As the description writes it ("K8s"). */
  text: string;
  /** A must-have; false for a nice-to-have. */
  must: boolean;
  /** The sentence it came from. */
  sentence: string;
  verdict: MatchVerdict;
  where?: MatchPlace;
  source?: ArchiveSource;
}

/**
 * How well the resume and the archive cover a job description ("岗位匹配"), as the core
 * computes it. The requirements come must-haves first, then in the description's order.
 */
export interface JobMatch {
  requirementCount: number;
  resumeCovered: number;
  archiveCovered: number;
  gapCount: number;
  requirements: RequirementMatch[];
}
