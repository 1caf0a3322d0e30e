import { fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { JOB_MATCH, SQL_SOURCE } from '../jobMatchFixture';
import { fakeHost } from '../testHost';
import { JobMatchPanel } from './JobMatchPanel';

afterEach(() => vi.restoreAllMocks());

/** Each shown group's title and its rows: name, kind, must or nice, and the line under it. */
function shownGroups() {
  return [...document.querySelectorAll('.match-group')].map((group) => ({
    title: group.querySelector('.match-group-title')?.textContent,
    rows: [...group.querySelectorAll('.match-requirement')].map((row) =>
      [
        ...row.querySelectorAll('.match-requirement-name, .match-tag, .match-requirement-detail'),
      ].map((part) => part.textContent),
    ),
  }));
}

const group = (title: string) => screen.getByRole('list', { name: title });
const row = (name: string) => screen.getByRole('button', { name, expanded: false }).closest('li')!;

describe('JobMatchPanel', () => {
  it("shows the core's figures and its three groups in order, keeping must-haves first", () => {
    render(<JobMatchPanel match={JOB_MATCH} />);
    expect(screen.getByText('简历覆盖 3/8 项要求')).toBeTruthy();
    expect(screen.getByText('档案覆盖 6/8')).toBeTruthy();
    expect(shownGroups()).toEqual([
      {
        title: '简历已体现',
        rows: [
          ['Python', '技能', '必须', '专业技能 · 第 1 项'],
          ['本科', '学历', '必须', '教育经历 · 第 2 项'],
          ['数据看板', '职责', '加分', '个人信息'],
        ],
      },
      {
        title: '档案有、简历未写',
        rows: [
          ['SQL', '技能', '必须', '专业技能 · 编程语言：Python、SQL'],
          ['3 年', '工作年限', '必须', '档案中多段经历合计'],
          ['Kubernetes', '技能', '加分', 'k8s'],
        ],
      },
      {
        title: '档案中没有',
        rows: [
          ['PMP', '证书', '必须', '如属实，请先补充到档案'],
          ['英语', '语言', '加分', '如属实，请先补充到档案'],
        ],
      },
    ]);
  });

  it('shows only the groups that have requirements', () => {
    const covered = JOB_MATCH.requirements.filter((entry) => entry.verdict === 'resume');
    render(<JobMatchPanel match={{ ...JOB_MATCH, requirements: covered }} />);
    expect(shownGroups().map((shown) => shown.title)).toEqual(['简历已体现']);
  });

  it('says how to start while there is no job description', () => {
    render(<JobMatchPanel match={null} />);
    expect(screen.getByText('粘贴岗位描述后显示匹配情况')).toBeTruthy();
    expect(document.querySelector('.match-figures')).toBeNull();
  });

  it('"加入简历" sends the source back as it came, and only where the archive names one', () => {
    const core = fakeHost({ 'resume.addFromArchive': () => null });
    render(<JobMatchPanel match={JOB_MATCH} />);
    const adds = screen.getAllByRole('button', { name: /^加入简历/ });
    expect(adds.map((button) => button.getAttribute('aria-label'))).toEqual([
      '加入简历：SQL',
      '加入简历：Kubernetes',
    ]);
    expect(within(row('3 年')).queryByRole('button', { name: /加入简历/ })).toBeNull();

    fireEvent.click(within(row('SQL')).getByRole('button', { name: '加入简历：SQL' }));
    expect(core.argsOf('resume.addFromArchive')).toEqual([{ source: SQL_SOURCE }]);
  });

  it('offers nothing that writes a gap in', () => {
    render(<JobMatchPanel match={JOB_MATCH} />);
    // Each gap's only button is its name, which opens its sentence.
    const buttons = within(group('档案中没有')).getAllByRole('button');
    expect(buttons.map((button) => button.textContent)).toEqual(['PMP', '英语']);
  });

  it("shows the core's refusal and lets the user try again", async () => {
    fakeHost({
      'resume.addFromArchive': () => {
        throw new Error('档案中已没有这一项');
      },
    });
    render(<JobMatchPanel match={JOB_MATCH} />);
    const add = screen.getByRole<HTMLButtonElement>('button', { name: '加入简历：SQL' });
    fireEvent.click(add);
    expect(add.disabled).toBe(true);
    expect((await screen.findByRole('status')).textContent).toBe('档案中已没有这一项');
    expect(add.disabled).toBe(false);
  });

  it('opens a requirement to its sentence, folds a group, and folds the body under the title', () => {
    render(<JobMatchPanel match={JOB_MATCH} />);
    expect(row('SQL').title).toBe('任职要求：SQL');
    fireEvent.click(screen.getByRole('button', { name: 'SQL' }));
    expect(
      screen.getByText('任职要求：SQL', { selector: '.match-requirement-sentence' }),
    ).toBeTruthy();

    const gaps = screen.getByRole('button', { name: /档案中没有/ });
    fireEvent.click(gaps);
    expect(gaps.getAttribute('aria-expanded')).toBe('false');
    expect(screen.queryByRole('list', { name: '档案中没有' })).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: '岗位匹配' }));
    expect(document.querySelector('.match-groups')).toBeNull();
    expect(screen.getByText('简历覆盖 3/8 项要求')).toBeTruthy();
  });
});
