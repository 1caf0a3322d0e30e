import { describe, expect, it } from 'vitest';

import { factClaim } from '../factClaimFixture';
import { JOB_MATCH } from '../jobMatchFixture';
import { buildFeedRows, formatLogLine } from './formatLogLine';
import type { FeedRow } from './formatLogLine';
import { testCatalog } from '../testCatalog';
import type { AgentEvent, JobMatch } from '../bridge';

const tool = (name: string): AgentEvent => ({ type: 'tool', name, args: {}, result: 'ok' });

const CLAIM = factClaim();
const MATCH_LINE = '岗位匹配：简历覆盖 3/8 项要求，2 项档案中没有';
const LABELS = testCatalog.toolLabels;

// event, its log line, its feed row (null: no row)
const CASES: [string, AgentEvent, string | null, FeedRow | null][] = [
  [
    'a step keeps its line bare and gains a dot in the feed',
    { type: 'status', phase: 'step', message: '思考。 3/8' },
    '思考。 3/8',
    { kind: 'progress', text: '· 思考。 3/8' },
  ],
  [
    'any other status gains one dot, not two',
    { type: 'status', phase: 'start', message: '准备处理需求' },
    '· 准备处理需求',
    { kind: 'progress', text: '· 准备处理需求' },
  ],
  [
    'the phase decides, not the words: a note worded like a step is dotted in its line',
    { type: 'status', phase: 'note', message: '思考。 1/8' },
    '· 思考。 1/8',
    { kind: 'progress', text: '· 思考。 1/8' },
  ],
  [
    "a tool shows the catalogue's label",
    tool('export_pdf'),
    '· 导出 PDF。',
    { kind: 'progress', text: '· 导出 PDF。' },
  ],
  [
    'a tool the registry does not hold shows its name',
    tool('update_filex_field'),
    '· update_filex_field',
    { kind: 'progress', text: '· update_filex_field' },
  ],
  [
    'a tool named like an Object member shows its name',
    tool('toString'),
    '· toString',
    { kind: 'progress', text: '· toString' },
  ],
  [
    'an error is a dotted progress row marked as a failure',
    { type: 'error', message: '网络错误' },
    '· 网络错误',
    { kind: 'progress', text: '· 网络错误', failed: true },
  ],
  [
    'an answer keeps its text and line breaks',
    { type: 'assistant', message: '已更新。\n请查看预览。' },
    '已更新。\n请查看预览。',
    { kind: 'answer', text: '已更新。\n请查看预览。' },
  ],
  [
    'a request has no line and becomes a user row, never a progress row',
    { type: 'user', message: '突出项目经验' },
    null,
    { kind: 'user', text: '突出项目经验' },
  ],
  [
    'a fact check has no log line but a row of its own that carries the claims',
    { type: 'factCheck', message: '事实核对：1 处内容在档案中找不到', claims: [CLAIM] },
    null,
    { kind: 'factCheck', text: '事实核对：1 处内容在档案中找不到', claims: [CLAIM] },
  ],
  [
    'a job match has no log line but a row of its own that carries the record',
    { type: 'jobMatch', message: MATCH_LINE, match: JOB_MATCH },
    null,
    { kind: 'jobMatch', text: MATCH_LINE, match: JOB_MATCH },
  ],
  [
    'a job match without its list still has its row',
    { type: 'jobMatch', message: MATCH_LINE } as unknown as AgentEvent,
    null,
    { kind: 'jobMatch', text: MATCH_LINE, match: { requirements: [] } as unknown as JobMatch },
  ],
  [
    "a model's reasoning has no log line but a row of its own that keeps its line breaks",
    { type: 'reasoning', message: '先读简历。\n再改摘要。' },
    null,
    { kind: 'reasoning', text: '先读简历。\n再改摘要。' },
  ],
  ['blank reasoning has no row', { type: 'reasoning', message: ' \n ' }, null, null],
  [
    'an unknown type has neither line nor row',
    { type: 'debug', message: 'x' } as unknown as AgentEvent,
    null,
    null,
  ],
];

describe('agent feed lines', () => {
  it.each(CASES)('%s', (_, event, line, row) => {
    expect(formatLogLine(event, LABELS)).toBe(line);
    expect(buildFeedRows([event], LABELS)).toEqual(row === null ? [] : [row]);
  });

  it('builds one row per event in log order, skipping events without a row', () => {
    const rows = buildFeedRows(
      [
        { type: 'user', message: '生成简历' },
        { type: 'debug', message: 'x' } as unknown as AgentEvent,
        tool('get_resume'),
        { type: 'assistant', message: '完成' },
      ],
      LABELS,
    );
    expect(rows).toEqual([
      { kind: 'user', text: '生成简历' },
      { kind: 'progress', text: '· 读取当前简历。' },
      { kind: 'answer', text: '完成' },
    ]);
  });

  it('labels a tool by whatever the catalogue holds, so a new tool needs nothing here', () => {
    const labels = { ...LABELS, draft_cover_letter: '起草求职信。' };
    expect(buildFeedRows([tool('draft_cover_letter')], labels)).toEqual([
      { kind: 'progress', text: '· 起草求职信。' },
    ]);
    expect(buildFeedRows([tool('get_resume')], {})).toEqual([
      { kind: 'progress', text: '· get_resume' },
    ]);
  });
});
