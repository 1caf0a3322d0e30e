import { describe, expect, it } from 'vitest';

import { renderWithCatalog } from '../testCatalog';

import { factClaim } from '../factClaimFixture';
import { buildMarks, markedRuns } from './marks';
import type { MarkedRun, TextMarks } from './marks';
import type { DiffSpan, ResumeDiff, ResumeDocument } from '../bridge';
import { ResumePreview } from './ResumePreview';
import { ChangesSummary } from './ReviewBar';

// text, its marks, the runs the preview draws
const RUN_CASES: [string, string, TextMarks, MarkedRun[]][] = [
  [
    'a claim is cut out of its text',
    '延迟降低45%，满意',
    { claims: [{ start: 4, end: 7 }] },
    [{ text: '延迟降低' }, { text: '45%', claim: true }, { text: '，满意' }],
  ],
  [
    'a diff shows removed and inserted runs in place',
    '主导接口设计',
    {
      spans: [
        { change: 'removed', text: '负责' },
        { change: 'inserted', text: '主导' },
        { change: 'same', text: '接口设计' },
      ],
    },
    [
      { text: '负责', change: 'removed' },
      { text: '主导', change: 'inserted' },
      { text: '接口设计' },
    ],
  ],
  [
    'a claim inside inserted text is both, counted on the new text only',
    '延迟降低45%',
    {
      spans: [
        { change: 'same', text: '延迟降低' },
        { change: 'removed', text: '30' },
        { change: 'inserted', text: '45' },
        { change: 'same', text: '%' },
      ],
      claims: [{ start: 4, end: 7 }],
    },
    [
      { text: '延迟降低' },
      { text: '30', change: 'removed' },
      { text: '45', change: 'inserted', claim: true },
      { text: '%', claim: true },
    ],
  ],
  [
    'a rewritten text keeps its old text whole, the claims cut on the new one',
    '五年数据分析经验',
    {
      spans: [
        { change: 'removed', text: '热爱技术' },
        { change: 'inserted', text: '五年数据分析经验' },
      ],
      rewritten: true,
      claims: [{ start: 0, end: 2 }],
    },
    [
      { text: '热爱技术', change: 'rewritten' },
      { text: '五年', change: 'inserted', claim: true },
      { text: '数据分析经验', change: 'inserted' },
    ],
  ],
  [
    'a diff of another text (the resume moved on) is not drawn',
    '已改写',
    { spans: [{ change: 'inserted', text: '旧的' }] },
    [{ text: '已改写' }],
  ],
];

describe('markedRuns', () => {
  it.each(RUN_CASES)('%s', (_, text, marks, runs) => {
    expect(markedRuns(text, marks)).toEqual(runs);
  });
});

function resume(): ResumeDocument {
  return {
    id: 'r1',
    content: {
      profile: { name: '王小明', phone: '13800138000' },
      sections: [
        {
          id: 'exp',
          type: 'experience',
          title: '工作经历',
          visible: true,
          items: [
            {
              company: '示例科技',
              title: '工程师',
              start: '2021.07',
              end: '2023.06',
              highlights: ['维护接口', '延迟降低45%'],
            },
          ],
        },
      ],
    },
    layout: { templateId: 'classic', sectionOrder: ['exp'] },
    theme: {},
    meta: { createdAt: '', updatedAt: '' },
  };
}

const CLAIM = factClaim();

function diffWith(texts: ResumeDiff['texts'], more: Partial<ResumeDiff> = {}): ResumeDiff {
  return {
    texts,
    removed: [],
    sections: [],
    orderChanged: false,
    template: null,
    theme: [],
    changes: texts.length,
    ...more,
  };
}

/** A changed text of the diff, in the first job unless placed elsewhere. */
function changedText(
  field: string,
  spans: DiffSpan[],
  { sectionId = 'exp', item = 0, rewritten = false } = {},
): ResumeDiff['texts'][number] {
  return { sectionId, item, field, rewritten, spans };
}

function pageText(container: HTMLElement, selector: string) {
  return [...container.querySelectorAll(`.rv-page ${selector}`)].map((node) => node.textContent);
}

describe('review marks on the preview', () => {
  it('marks claims and changes where the core places them, on the pages only', () => {
    const diff = diffWith([
      changedText('company', [
        { change: 'removed', text: '某' },
        { change: 'inserted', text: '示例' },
        { change: 'same', text: '科技' },
      ]),
      changedText('name', [{ change: 'inserted', text: '王小明' }], { sectionId: '', item: -1 }),
    ]);
    const { container } = renderWithCatalog(
      <ResumePreview document={resume()} onEdit={() => {}} marks={buildMarks([CLAIM], diff)} />,
    );
    expect(pageText(container, 'mark.rv-claim')).toEqual(['45%']);
    expect(pageText(container, 'ins.rv-inserted')).toEqual(['王小明', '示例']);
    expect(pageText(container, 'del.rv-removed')).toEqual(['某']);
    // Marked texts stay editable in place, and the measuring area has no marks.
    expect(container.querySelector('.rv-page .rv-editable mark.rv-claim')).not.toBeNull();
    expect(container.querySelector('.rv-measure-root mark, .rv-measure-root ins')).toBeNull();
  });

  it('draws a rewritten text old above new, the old left out of print', () => {
    const diff = diffWith([
      changedText(
        'highlights[0]',
        [
          { change: 'removed', text: '负责日常运维' },
          { change: 'inserted', text: '维护接口' },
        ],
        { rewritten: true },
      ),
    ]);
    const { container } = renderWithCatalog(
      <ResumePreview document={resume()} onEdit={() => {}} marks={buildMarks([], diff)} />,
    );
    const bullet = container.querySelector('.rv-page .rv-editable:has(del)');
    expect([...(bullet?.children ?? [])].map((node) => [node.tagName, node.textContent])).toEqual([
      ['DEL', '负责日常运维'],
      ['INS', '维护接口'],
    ]);
    const old = bullet?.querySelector('del');
    expect(old?.className).toBe('rv-removed rv-rewritten');
    expect(old?.hasAttribute('data-no-export')).toBe(true);
    // The pages may grow on screen to hold it; without marks they keep their A4 height.
    expect(container.querySelector('.rv-pages')?.hasAttribute('data-review-marks')).toBe(true);
  });

  it('draws nothing extra without marks', () => {
    const { container } = renderWithCatalog(
      <ResumePreview document={resume()} onEdit={() => {}} />,
    );
    expect(container.querySelector('mark, ins, del')).toBeNull();
    expect(container.querySelector('.rv-pages')?.hasAttribute('data-review-marks')).toBe(false);
  });
});

describe('ChangesSummary', () => {
  it('lists what the preview cannot show in place', () => {
    const diff = diffWith([], {
      sections: [
        { sectionId: 'proj', title: '项目经历', change: 'hidden' },
        { sectionId: 'lang', title: '语言能力', change: 'shown' },
      ],
      removed: [{ sectionId: 'exp', sectionTitle: '工作经历', text: '示例研究院 · 研究助理' }],
      template: { before: 'classic', after: 'sidebar' },
      theme: [{ field: 'accentColor', before: '#111111', after: '#0f766e' }],
      orderChanged: true,
      changes: 6,
    });
    const { container } = renderWithCatalog(<ChangesSummary diff={diff} />);
    expect([...container.querySelectorAll('li')].map((line) => line.textContent)).toEqual([
      '隐藏板块项目经历',
      '显示板块语言能力',
      '删除示例研究院 · 研究助理工作经历',
      '顺序板块顺序已调整',
      '模板单栏 → 左轨',
      '主题强调颜色：#111111 → #0f766e',
    ]);
    expect(container.querySelector('del')?.textContent).toBe('示例研究院 · 研究助理');
  });

  it('says so when nothing changed', () => {
    const { container } = renderWithCatalog(<ChangesSummary diff={diffWith([])} />);
    expect(container.textContent).toBe('与所选版本相比没有改动');
  });
});
