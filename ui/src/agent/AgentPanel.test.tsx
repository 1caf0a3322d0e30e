import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { factClaim } from '../factClaimFixture';
import { JOB_MATCH } from '../jobMatchFixture';
import { renderWithCatalog } from '../testCatalog';
import { AgentPanel } from './AgentPanel';
import type { AgentPanelProps } from './AgentPanel';
import type { AgentEvent } from '../bridge';

const LOG: AgentEvent[] = [
  { type: 'user', message: '第一条需求' },
  { type: 'status', phase: 'step', message: '思考。 1/8' },
  { type: 'tool', name: 'export_pdf', args: {}, result: 'exported: print-window' },
  { type: 'user', message: '第二条需求' },
];

function renderPanel(overrides: Partial<AgentPanelProps> = {}) {
  const props: AgentPanelProps = {
    events: LOG,
    rawLog: LOG,
    busy: false,
    input: '',
    onInputChange: vi.fn(),
    onSend: vi.fn(),
    canUndo: true,
    onUndo: vi.fn(),
    ...overrides,
  };
  const view = renderWithCatalog(<AgentPanel {...props} />);
  return {
    props,
    rerender: (next: Partial<AgentPanelProps>) =>
      view.rerender(<AgentPanel {...props} {...next} />),
  };
}

const field = () => screen.getByPlaceholderText<HTMLInputElement>('输入需求…');
const sendButton = () => screen.getByRole<HTMLButtonElement>('button', { name: '发送' });
const undoButton = () => screen.getByRole<HTMLButtonElement>('button', { name: '回到上一步' });
const feed = () => document.querySelector<HTMLElement>('.agent-feed')!;

describe('AgentPanel input', () => {
  it.each([
    ['Enter sends', { key: 'Enter' }, 1],
    ['Shift+Enter does not send', { key: 'Enter', shiftKey: true }, 0],
    ['Enter that ends an IME composition does not send', { key: 'Enter', isComposing: true }, 0],
    ['another key does not send', { key: 'a' }, 0],
  ])('%s', (_, key, sends) => {
    const { props } = renderPanel();
    fireEvent.keyDown(field(), key);
    expect(props.onSend).toHaveBeenCalledTimes(sends);
  });

  it('Enter while a run is busy does not send', () => {
    const { props } = renderPanel({ busy: true });
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(props.onSend).not.toHaveBeenCalled();
  });

  it('sends an empty field by button and passes typed text to the host', () => {
    const { props } = renderPanel();
    fireEvent.click(sendButton());
    expect(props.onSend).toHaveBeenCalledTimes(1);
    fireEvent.change(field(), { target: { value: '改写摘要' } });
    expect(props.onInputChange).toHaveBeenCalledWith('改写摘要');
  });

  it.each([
    [true, true],
    [true, false],
    [false, true],
    [false, false],
  ])('busy %s holds field and send; undo follows only canUndo %s', (busy, canUndo) => {
    renderPanel({ busy, canUndo });
    expect(field().readOnly).toBe(busy);
    expect(field().getAttribute('aria-disabled')).toBe(String(busy));
    expect(sendButton().disabled).toBe(busy);
    expect(undoButton().disabled).toBe(!canUndo);
  });

  it('offers "停止" only while busy, and runs the stop action', () => {
    const onStop = vi.fn();
    const { rerender } = renderPanel({ busy: false, onStop });
    expect(screen.queryByRole('button', { name: '停止' })).toBeNull();
    rerender({ busy: true, onStop });
    fireEvent.click(screen.getByRole('button', { name: '停止' }));
    expect(onStop).toHaveBeenCalledTimes(1);
    rerender({ busy: true, onStop: undefined });
    expect(screen.queryByRole('button', { name: '停止' })).toBeNull();
  });

  it.each<[string, Partial<AgentPanelProps>, number]>([
    ['busy', { busy: true }, 1],
    ['idle', { busy: false }, 0],
  ])('Escape stops a run only while one is busy (%s)', (_, state, stops) => {
    const onStop = vi.fn();
    renderPanel({ ...state, onStop });
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.keyDown(window, { key: 'Enter' });
    expect(onStop).toHaveBeenCalledTimes(stops);
  });

  it('leaves Escape to an open dialog or an editor that took it', () => {
    const onStop = vi.fn();
    renderPanel({ busy: true, onStop });
    const dialog = document.body.appendChild(document.createElement('div'));
    dialog.setAttribute('role', 'dialog');
    dialog.setAttribute('aria-modal', 'true');
    fireEvent.keyDown(window, { key: 'Escape' });
    dialog.remove();
    const taken = new KeyboardEvent('keydown', { key: 'Escape', cancelable: true });
    taken.preventDefault();
    window.dispatchEvent(taken);
    expect(onStop).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onStop).toHaveBeenCalledTimes(1);
  });

  it.each<[string, Partial<AgentPanelProps>, boolean]>([
    ['after a run that can be undone', { canUndoRun: true }, true],
    ['never while a run is busy', { canUndoRun: true, busy: true }, false],
    ['not when the core says no', { canUndoRun: false }, false],
  ])('offers "撤销本次生成" %s', (_, state, offered) => {
    const onUndoRun = vi.fn();
    renderPanel({ ...state, onUndoRun });
    const button = screen.queryByRole('button', { name: '撤销本次生成' });
    expect(button !== null).toBe(offered);
    if (button !== null) fireEvent.click(button);
    expect(onUndoRun).toHaveBeenCalledTimes(offered ? 1 : 0);
  });

  it('runs the undo action, and has no undo row without one', () => {
    const { props, rerender } = renderPanel();
    fireEvent.click(undoButton());
    expect(props.onUndo).toHaveBeenCalledTimes(1);
    rerender({ onUndo: undefined });
    expect(screen.queryByRole('button', { name: '回到上一步' })).toBeNull();
  });
});

describe('AgentPanel feed', () => {
  it('shows the hint only while there are no rows', () => {
    const { rerender } = renderPanel({ events: [] });
    expect(feed().textContent).toBe('发送需求后，此处显示思考过程。');
    rerender({ events: [{ type: 'user', message: '生成简历' }] });
    expect(screen.queryByText('发送需求后，此处显示思考过程。')).toBeNull();
  });

  it('draws user rows expanded and progress rows dotted, in log order', () => {
    renderPanel();
    expect([...feed().children].map((row) => row.textContent)).toEqual([
      '· 你 ▾第一条需求',
      '· 思考。 1/8',
      '· 导出 PDF。',
      '· 你 ▾第二条需求',
    ]);
  });

  it('collapses one user row by its position and keeps it collapsed as events arrive', () => {
    const { rerender } = renderPanel();
    const [first] = screen.getAllByRole('button', { name: '· 你 ▾' });
    fireEvent.click(first!);
    expect(screen.queryByText('第一条需求')).toBeNull();
    expect(screen.getByText('第二条需求')).toBeTruthy();
    expect(screen.getAllByRole('button', { name: /^· 你/ }).map((b) => b.textContent)).toEqual([
      '· 你 ▸',
      '· 你 ▾',
    ]);

    rerender({ events: [...LOG, { type: 'assistant', message: '好的' }] });
    expect(screen.queryByText('第一条需求')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: '· 你 ▸' }));
    expect(screen.getByText('第一条需求')).toBeTruthy();
  });

  it('scrolls to the newest row when events arrive', () => {
    const { rerender } = renderPanel();
    let scrollTop = 0;
    Object.defineProperty(feed(), 'scrollHeight', { value: 640 });
    Object.defineProperty(feed(), 'scrollTop', {
      get: () => scrollTop,
      set: (value: number) => (scrollTop = value),
    });
    rerender({ events: [...LOG, { type: 'assistant', message: '完成' }] });
    expect(scrollTop).toBe(640);
  });

  // A smaller window shrank the feed and left its newest rows out of view.
  it('keeps the newest row in view as the window resizes, unless scrolled back', () => {
    renderPanel();
    let scrollHeight = 640;
    let scrollTop = 540;
    Object.defineProperty(feed(), 'clientHeight', { value: 100 });
    Object.defineProperty(feed(), 'scrollHeight', { get: () => scrollHeight });
    Object.defineProperty(feed(), 'scrollTop', {
      get: () => scrollTop,
      set: (value: number) => (scrollTop = value),
    });
    fireEvent.scroll(feed());
    scrollHeight = 700; // the rows wrap onto more lines
    fireEvent(window, new Event('resize'));
    expect(scrollTop).toBe(700);

    scrollTop = 100;
    fireEvent.scroll(feed());
    fireEvent(window, new Event('resize'));
    expect(scrollTop).toBe(100);
  });
});

describe('AgentPanel fact check', () => {
  it('shows one closed row that opens to each claim with its kind, place and context', () => {
    const claims = [
      factClaim({ context: '接口延迟降低45%，用户满意', start: 6, end: 9 }),
      factClaim({
        kind: 'date',
        text: '1999-03',
        sectionId: '',
        sectionTitle: '',
        item: -1,
        field: 'birthday',
        context: '1999-03',
      }),
    ];
    const message = '事实核对：2 处内容在档案中找不到';
    renderPanel({ events: [...LOG, { type: 'factCheck', message, claims }] });
    const toggle = screen.getByRole('button', { name: `· ${message} ▸` });
    expect(toggle.getAttribute('aria-expanded')).toBe('false');
    expect(document.querySelector('.agent-fact-list')).toBeNull();

    fireEvent.click(toggle);
    const items = [...document.querySelectorAll('.agent-fact-list li')].map((item) =>
      [...item.children].map((part) => part.textContent),
    );
    expect(items).toEqual([
      ['数字', '45%', '工作经历 · 第 1 条 · 第 2 点', '接口延迟降低45%，用户满意'],
      ['日期', '1999-03', '个人信息'],
    ]);
  });
});

describe('AgentPanel job match', () => {
  it("shows one closed row that opens to the match's groups, with nothing that writes", () => {
    const message = '岗位匹配：简历覆盖 3/8 项要求，2 项档案中没有';
    renderPanel({ events: [...LOG, { type: 'jobMatch', message, match: JOB_MATCH }] });
    const toggle = screen.getByRole('button', { name: `· ${message} ▸` });
    expect(document.querySelector('.match-groups')).toBeNull();

    fireEvent.click(toggle);
    expect(toggle.getAttribute('aria-expanded')).toBe('true');
    const groups = [...document.querySelectorAll('.agent-feed .match-group-title')];
    expect(groups.map((title) => title.textContent)).toEqual([
      '简历已体现',
      '档案有、简历未写',
      '档案中没有',
    ]);
    expect(screen.getByRole('list', { name: '档案有、简历未写' }).textContent).toContain(
      '专业技能 · 编程语言：Python、SQL',
    );
    // The feed records the run; adding from the archive is the resume page's.
    expect(screen.queryByRole('button', { name: /加入简历/ })).toBeNull();
  });
});

describe('AgentPanel reasoning', () => {
  const REASONING = '用户想突出项目。\n先读取简历，再改写摘要。';
  const STEP: AgentEvent[] = [
    { type: 'user', message: '突出项目' },
    { type: 'status', phase: 'step', message: '思考。 1/8' },
    { type: 'reasoning', message: REASONING },
    { type: 'tool', name: 'get_resume', args: {}, result: '{}' },
  ];

  it("sits under its step's status, closed, and opens to the text as the model wrote it", () => {
    renderPanel({ events: STEP });
    expect([...feed().children].map((row) => row.className)).toEqual([
      'agent-row agent-user',
      'agent-row agent-progress',
      'agent-row agent-reasoning',
      'agent-row agent-progress',
    ]);
    const disclosure = feed().querySelector<HTMLDetailsElement>('details.agent-reasoning')!;
    expect(disclosure.querySelector('summary')?.textContent).toBe('思考过程');
    expect(disclosure.open).toBe(false);

    fireEvent.click(disclosure.querySelector('summary')!);
    expect(disclosure.open).toBe(true);
    expect(disclosure.querySelector('.agent-reasoning-text')?.textContent).toBe(REASONING);
  });

  it('stays open as later events arrive', () => {
    const { rerender } = renderPanel({ events: STEP });
    const disclosure = () => feed().querySelector<HTMLDetailsElement>('details.agent-reasoning')!;
    fireEvent.click(disclosure().querySelector('summary')!);
    rerender({ events: [...STEP, { type: 'assistant', message: '已改写摘要。' }] });
    expect(disclosure().open).toBe(true);
  });

  it('is listed in the raw log like every other event', () => {
    renderPanel({ events: STEP, rawLog: STEP });
    fireEvent.click(screen.getByRole('button', { name: '查看 Log' }));
    const items = [...document.querySelectorAll('.agent-raw details')];
    expect(items.map((item) => item.querySelector('summary')?.textContent)).toEqual([
      'user',
      'status',
      'reasoning',
      'tool · get_resume',
    ]);
    expect(items[2]!.querySelector('pre')?.textContent).toBe(JSON.stringify(STEP[2], null, 2));
  });
});

describe('AgentPanel raw log', () => {
  it('is hidden at first and shows one collapsed item per event while toggled on', () => {
    renderPanel();
    expect(screen.queryByText('底层调用 Log（缓存）')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: '查看 Log' }));
    expect(screen.getByText('底层调用 Log（缓存）')).toBeTruthy();
    const items = [...document.querySelectorAll<HTMLDetailsElement>('.agent-raw details')];
    expect(items.map((item) => item.querySelector('summary')?.textContent)).toEqual([
      'user',
      'status',
      'tool · export_pdf',
      'user',
    ]);
    expect(items.some((item) => item.open)).toBe(false);
    expect(items[2]!.querySelector('pre')?.textContent).toBe(JSON.stringify(LOG[2], null, 2));

    fireEvent.click(screen.getByRole('button', { name: '隐藏 Log' }));
    expect(screen.queryByText('底层调用 Log（缓存）')).toBeNull();
    expect(screen.getByRole('button', { name: '查看 Log' })).toBeTruthy();
  });

  it('lists the raw log it is given, not the feed events', () => {
    renderPanel({ events: [], rawLog: [{ type: 'error', message: '失败' }] });
    fireEvent.click(screen.getByRole('button', { name: '查看 Log' }));
    expect(document.querySelectorAll('.agent-raw details')).toHaveLength(1);
  });
});

describe('AgentPanel feedback', () => {
  afterEach(() => vi.useRealTimers());

  it('counts the seconds of waiting on the newest progress row while busy, from each new row', () => {
    vi.useFakeTimers();
    const waiting = () => document.querySelector('.busy-indicator')?.textContent ?? null;
    const thinking: AgentEvent[] = [
      { type: 'user', message: '突出项目' },
      { type: 'status', phase: 'step', message: '思考。 1/8' },
    ];
    const { rerender } = renderPanel({ events: thinking, busy: true });
    const newestRow = () => [...feed().querySelectorAll('.agent-row')].at(-1)!;
    expect(newestRow().textContent).toBe('· 思考。 1/8思考中… 0 秒');
    act(() => void vi.advanceTimersByTime(12_000));
    expect(waiting()).toBe('思考中… 12 秒');

    rerender({ events: [...thinking, { type: 'tool', name: 'get_resume', args: {}, result: '' }] });
    expect(waiting()).toBe('思考中… 0 秒');
    expect(newestRow().textContent).toBe('· 读取当前简历。思考中… 0 秒');

    rerender({ busy: false });
    expect(waiting()).toBeNull();
  });

  it('shows the waiting time in a row of its own while the newest row is the request', () => {
    renderPanel({ events: [{ type: 'user', message: '突出项目' }], busy: true });
    expect(document.querySelectorAll('.busy-indicator')).toHaveLength(1);
    expect(feed().lastElementChild?.textContent).toBe('思考中… 0 秒');
  });

  it('sets failures apart from progress with their own style, a mark and an alert role', () => {
    renderPanel({
      events: [
        { type: 'status', phase: 'step', message: '思考。 1/8' },
        { type: 'error', message: '模型服务返回错误' },
      ],
      busy: false,
    });
    const failure = screen.getByRole('alert');
    expect(failure.textContent).toBe('· 模型服务返回错误');
    expect(failure.classList.contains('agent-failure')).toBe(true);
    expect(failure.querySelector('svg')).not.toBeNull();
    expect(document.querySelectorAll('.agent-failure')).toHaveLength(1);
  });

  it('draws the setup notice above the input', () => {
    renderPanel({ setupNotice: <p>未配置模型</p> });
    expect(screen.getByText('未配置模型')).toBeTruthy();
  });
});
