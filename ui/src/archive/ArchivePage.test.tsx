import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { AppStateProvider } from '../state/AppState';
import { host } from '../bridge';
import type { ArchiveEdit, ArchiveSection, FileX } from '../bridge';
import { deferred, fakeHost } from '../testHost';
import type { FakeHandler } from '../testHost';
import { ArchivePage } from './ArchivePage';

const profile = {
  name: '',
  gender: '',
  birthday: '',
  phone: '',
  email: '',
  city: '',
  politicalStatus: '',
  links: [],
};

const archiveWith = (sections: ArchiveSection[]): FileX => ({
  schemaVersion: '1.0',
  profile,
  sections,
  customSectionTypes: [],
});

/**
 * Draws the page over a core that holds one open archive, records the edits it is sent and
 * refuses the kinds of edit it is told to refuse. Accepted edits change nothing: the tests
 * look at what was sent.
 */
function renderPageOver(fileX: FileX, refusals: Partial<Record<ArchiveEdit['kind'], string>> = {}) {
  const core = fakeHost({
    'app.state': () => ({ fileX, fileXPath: '示例档案' }),
    'archive.edit': ({ edit }) => {
      const refusal = refusals[(edit as ArchiveEdit).kind];
      if (refusal !== undefined) throw new Error(refusal);
      return null;
    },
  });
  render(
    <AppStateProvider>
      <ArchivePage />
    </AppStateProvider>,
  );
  return { edits: () => core.argsOf('archive.edit').map(({ edit }) => edit) };
}

afterEach(() => {
  vi.restoreAllMocks();
});

/** Waits until the page's toast says `text`. */
const toastSays = (text: string) =>
  waitFor(() => expect(screen.getByRole('status').textContent).toBe(text));

describe('ArchivePage', () => {
  it("offers the first steps as buttons beside the empty card's text", async () => {
    const sample = archiveWith([]);
    const core = fakeHost({
      'app.state': () => ({ fileX: null, fileXPath: null }),
      'archive.open': ({ name }) => ({ archive: sample, name }),
      'archive.makeCurrent': ({ name }) => ({ message: `已打开：${name as string}` }),
      'archive.list': () => [],
      'import.pickFile': () => null,
    });
    render(
      <AppStateProvider>
        <ArchivePage />
      </AppStateProvider>,
    );
    const card = await screen.findByText('请打开一个档案文件。');
    const buttons = within(card.parentElement!).getAllByRole('button');
    expect(buttons.map((button) => button.textContent)).toEqual([
      '打开示例档案',
      '新建档案',
      '导入简历',
    ]);

    fireEvent.click(buttons[0]!);
    expect(await screen.findByText('已打开：示例档案')).toBeTruthy();
    expect(core.argsOf('archive.open')).toEqual([{ name: '示例档案' }]);

    fireEvent.click(buttons[1]!);
    expect(await screen.findByRole('dialog', { name: '档案库' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '关闭' }));

    fireEvent.click(buttons[2]!);
    await waitFor(() => expect(core.argsOf('import.pickFile')).toHaveLength(1));
  });

  it('shows one empty link row for an archive without links; typing into it sends one link', async () => {
    const core = renderPageOver(archiveWith([]));
    const labels = await screen.findAllByPlaceholderText('标签');
    expect(labels).toHaveLength(1);
    expect(screen.getByPlaceholderText('URL')).toHaveProperty('value', '');
    expect(screen.getByRole('button', { name: '删除链接' })).toHaveProperty('disabled', true);

    fireEvent.change(labels[0]!, { target: { value: '主页' } });
    expect(core.edits()).toEqual([{ kind: 'links', links: [{ label: '主页', url: '' }] }]);
  });

  it('shows a refused title change in the banner, and the title keeps its text', async () => {
    renderPageOver(archiveWith([{ id: 'edu', type: 'education', title: '教育经历', items: [] }]), {
      sectionTitle: '板块标题不能为空',
    });
    const title = await screen.findByRole('textbox', { name: '板块标题' });
    expect(screen.getByText('教育经历', { selector: '.kind-chip' })).toBeTruthy();

    fireEvent.focus(title);
    fireEvent.change(title, { target: { value: '' } });
    await toastSays('板块标题不能为空');
    await waitFor(() => expect(title).toHaveProperty('value', '教育经历'));
  });

  it('sends a list field as typed while typing and as final when it is left', async () => {
    const item = { leftBold: '', rightPlain: '', leftPlain: '', bullets: 'a text, not a list' };
    const core = renderPageOver(
      archiveWith([{ id: 'c1', type: 'custom', title: '自定义 1', items: [item] }]),
    );
    const bullets = await screen.findByRole('textbox', { name: '要点（每行一条）' });
    expect(bullets).toHaveProperty('value', 'a text, not a list');

    fireEvent.focus(bullets);
    fireEvent.change(bullets, { target: { value: 'one  \n\ntwo' } });
    fireEvent.blur(bullets);
    const at = { sectionId: 'c1', index: 0, field: 'bullets', text: 'one  \n\ntwo' };
    expect(core.edits()).toEqual([
      { kind: 'itemList', ...at, final: false },
      { kind: 'itemList', ...at, final: true },
    ]);
  });
});

describe('ArchivePage with unsaved edits', () => {
  const stored = archiveWith([]);

  function renderDirty(extra: Record<string, unknown> = {}) {
    const core = fakeHost({
      'app.state': () => ({ fileX: stored, fileXPath: '示例档案', dirty: true, ...extra }),
      'archive.list': () => [{ id: '乙', name: '乙', updatedAt: '' }],
      'archive.open': () => ({ archive: stored, name: '乙' }),
      'archive.makeCurrent': () => ({ message: '已打开：乙' }),
      'archive.save': () => ({ ok: true, kind: 'done', message: '已保存：示例档案' }),
      'archive.undo': () => ({ ok: true, kind: 'done', message: '已撤销移动「教育经历」' }),
      'archive.leaveQuestion': () => ({
        title: '未保存的更改',
        text: '档案「示例档案」有未保存的更改。继续之前要保存吗？',
        choices: [
          { answer: 'save', label: '保存' },
          { answer: 'discard', label: '不保存' },
          { answer: 'cancel', label: '取消' },
        ],
      }),
      'archive.answerLeave': ({ answer }) =>
        answer === 'cancel'
          ? { next: 'stay', message: '' }
          : { next: 'leave', message: answer === 'save' ? '已保存：示例档案' : '' },
    });
    render(
      <AppStateProvider>
        <ArchivePage />
      </AppStateProvider>,
    );
    return core;
  }

  // "保存" looked active with nothing to save.
  it.each([
    [true, '示例档案', false],
    [false, '示例档案', true],
    [false, null, false],
  ])('with unsaved edits %s and the name %s, 保存 is disabled: %s', async (dirty, name, off) => {
    renderDirty({ dirty, fileXPath: name });
    const save = await screen.findByRole('button', { name: '保存' });
    await waitFor(() => expect(save).toHaveProperty('disabled', off));
  });

  async function openOtherArchive() {
    if (screen.queryByRole('dialog', { name: '档案库' }) === null) {
      fireEvent.click(await screen.findByRole('button', { name: '打开' }));
    }
    const library = await screen.findByRole('dialog', { name: '档案库' });
    await within(library).findByText('乙');
    fireEvent.click(within(library).getByRole('button', { name: '打开' }));
    return screen.findByRole('dialog', { name: '未保存的更改' });
  }

  it('shows the quiet mark and saves with Ctrl+S as "保存" does', async () => {
    const core = renderDirty();
    expect((await screen.findByText('未保存')).className).toBe('archive-unsaved');
    fireEvent.keyDown(window, { key: 's', ctrlKey: true });
    await waitFor(() => expect(core.argsOf('archive.save')).toHaveLength(1));
    await toastSays('已保存：示例档案');
  });

  it("asks the core's question before another archive replaces the edits: 取消 keeps them, 保存 goes on", async () => {
    const core = renderDirty();
    const question = await openOtherArchive();
    expect(question.textContent).toContain('档案「示例档案」有未保存的更改。继续之前要保存吗？');
    expect(core.argsOf('archive.leaveQuestion')).toEqual([{ occasion: 'goingOn' }]);
    fireEvent.click(within(question).getByRole('button', { name: '取消' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: '未保存的更改' })).toBeNull());
    expect(core.argsOf('archive.open')).toHaveLength(0);

    fireEvent.click(within(await openOtherArchive()).getByRole('button', { name: '保存' }));
    await waitFor(() => expect(core.argsOf('archive.makeCurrent')).toHaveLength(1));
    expect(core.argsOf('archive.answerLeave')).toEqual([{ answer: 'cancel' }, { answer: 'save' }]);
    await toastSays('已打开：乙');
  });

  it('sends Ctrl+Z to the core outside text fields and tells what was taken back', async () => {
    const core = renderDirty();
    fireEvent.keyDown(await screen.findByRole('button', { name: '保存' }), {
      key: 'z',
      ctrlKey: true,
    });
    await toastSays('已撤销移动「教育经历」');

    // In a field the browser's own text undo comes first.
    fireEvent.keyDown(await screen.findByRole('textbox', { name: '姓名' }), {
      key: 'z',
      ctrlKey: true,
    });
    fireEvent.keyDown(window, { key: 'z', ctrlKey: true, shiftKey: true });
    expect(core.argsOf('archive.undo')).toHaveLength(1);
  });
});

describe('ArchivePage import', () => {
  const picked = { path: '/home/u/cv.resumex', name: 'cv.resumex', kind: 'resumex' };
  const entry = (id: string, title: string) => ({ id, field: '', title, detail: '' });
  const itemsGroup = (newSectionId: string, ...entries: ReturnType<typeof entry>[]) => ({
    kind: 'section',
    title: '工作经历',
    sectionType: 'experience',
    newSectionId,
    entries,
  });
  const summary = { groups: [itemsGroup('section:0', entry('item:0:0', '字节'))], notImported: [] };
  const mergeReview = {
    groups: [itemsGroup('', entry('item:0:0', '字节'), entry('item:0:1', '阿里'))],
    notImported: [{ field: 'name', current: '林晓雯', imported: 'Lin' }],
  };

  // The steps as the core names them; the import waits under the id "7".
  const choose = (choices: string[], message = '') => ({
    kind: 'choose',
    id: '7',
    message,
    archiveLabel: '示例档案',
    choices,
  });
  const review = (mode: 'merge' | 'new', back: 'choice' | 'cancel') => ({
    kind: 'review',
    id: '7',
    message: '',
    mode,
    back,
    review: mode === 'merge' ? mergeReview : summary,
  });
  const ended = (kind: string, message: string) => ({ kind, id: '', message });
  const savedChoices = ['new', 'merge', 'cancel'];
  const failing = (message: string) => () => {
    throw new Error(message);
  };

  /**
   * Draws the page over a core with a named archive open, whose import starts with `first`
   * and answers each answer with the next step of `next`. `emit` changes the state as the
   * host's state events do.
   */
  function renderImport(
    first: unknown,
    next: unknown[] = [],
    handlers: Record<string, FakeHandler> = {},
  ) {
    const core = fakeHost({
      'app.state': () => ({ fileX: archiveWith([]), fileXPath: '示例档案', dirty: true }),
      'import.pickFile': () => picked,
      'import.start': () => first,
      'import.answer': () => next.shift(),
      ...handlers,
    });
    const listeners: ((changes: Record<string, unknown>) => void)[] = [];
    vi.spyOn(host, 'on').mockImplementation((type, listener) => {
      if (type === 'state') listeners.push(listener);
      return () => undefined;
    });
    render(
      <AppStateProvider>
        <ArchivePage />
      </AppStateProvider>,
    );
    return {
      ...core,
      answers: () => core.argsOf('import.answer'),
      emit: (changes: Record<string, unknown>) => listeners.forEach((listen) => listen(changes)),
    };
  }

  const banner = () => screen.queryByRole('status')?.textContent ?? '';
  const startImport = async () =>
    fireEvent.click(await screen.findByRole('button', { name: '导入' }));
  const click = async (label: string) =>
    fireEvent.click(within(await screen.findByRole('dialog')).getByRole('button', { name: label }));
  const buttonsOf = (dialog: HTMLElement) =>
    within(dialog)
      .getAllByRole('button')
      .map((button) => button.textContent);

  // The button once said "导入中…" with "停止" beside it while the file dialog was still open.
  it('clears the banner and shows nothing when no file is picked; the button waits meanwhile', async () => {
    const pick = deferred<null>();
    const core = renderImport(null, [], {
      'import.pickFile': () => pick.promise,
      'archive.save': () => ({ message: '已保存：示例档案', openLibrary: false }),
    });
    fireEvent.click(await screen.findByRole('button', { name: '保存' }));
    await waitFor(() => expect(banner()).toBe('已保存：示例档案'));

    await startImport();
    expect(screen.getByRole('button', { name: '导入' })).toHaveProperty('disabled', true);
    expect(screen.queryByRole('button', { name: '导入中…' })).toBeNull();
    expect(screen.queryByRole('button', { name: '停止' })).toBeNull();
    expect(banner()).toBe('');
    pick.resolve(null);

    await screen.findByRole('button', { name: '导入' });
    expect(banner()).toBe('');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(core.argsOf('import.start')).toEqual([]);
  });

  it('停止 beside 导入中… asks the core to stop and shows how the import ended', async () => {
    const start = deferred<unknown>();
    const core = renderImport(null, [], {
      'import.start': () => start.promise,
      'import.stop': () => null,
    });
    await startImport();
    fireEvent.click(await screen.findByRole('button', { name: '停止' }));
    expect(core.argsOf('import.stop')).toHaveLength(1);
    expect(core.argsOf('import.start')).toEqual([{ path: picked.path, kind: 'resumex' }]);
    start.resolve(ended('failed', '已停止导入。'));

    await screen.findByRole('button', { name: '导入' });
    expect(banner()).toBe('已停止导入。');
    expect(screen.queryByRole('button', { name: '停止' })).toBeNull();
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each([
    [
      'a failed start',
      { 'import.start': () => ended('failed', '需配置 llm 才能继续。') },
      '需配置 llm 才能继续。',
    ],
    [
      'a rejected pick',
      { 'import.pickFile': failing('导入失败，请导入有效简历。') },
      '导入失败，请导入有效简历。',
    ],
    // A rejection without text takes the import's own failure text from the catalogue.
    ['a rejection without text', { 'import.start': failing('') }, '导入失败，请导入有效简历。'],
  ])('shows %s in the banner and lets the user import again', async (_, handlers, text) => {
    renderImport(null, [], handlers);
    await startImport();
    await waitFor(() => expect(banner()).toBe(text));
    expect(screen.getByRole('button', { name: '导入' })).toHaveProperty('disabled', false);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each([
    [
      'with unsaved changes',
      ['save_then_new', 'discard_then_new', 'merge', 'cancel'],
      ['×', '新建并保存当前档案', '新建并不保存当前档案', '合并入当前档案', '取消导入'],
    ],
    ['without', savedChoices, ['×', '新建档案', '合并入当前档案', '取消导入']],
  ])(
    'draws the choices the core offers %s; the backdrop does not close them',
    async (_, choices, labels) => {
      const core = renderImport(choose(choices), [ended('cancelled', '已取消导入。')]);
      await startImport();
      const dialog = await screen.findByRole('dialog', { name: '导入简历' });
      expect(
        within(dialog).getByText('当前已打开档案「示例档案」。请选择如何处理导入内容：'),
      ).toBeTruthy();
      expect(buttonsOf(dialog)).toEqual(labels);
      expect(dialog.querySelector('.button-primary')?.textContent).toBe(labels[1]);

      fireEvent.click(document.querySelector('.dialog-backdrop')!);
      expect(screen.getByRole('dialog')).toBeTruthy();
      fireEvent.keyDown(window, { key: 'Escape' });

      await waitFor(() => expect(banner()).toBe('已取消导入。'));
      expect(screen.queryByRole('dialog')).toBeNull();
      expect(core.answers()).toEqual([{ id: '7', answer: { kind: 'choose', choice: 'cancel' } }]);
    },
  );

  it('draws the choice again with the reason the core gives', async () => {
    const reason = '当前档案尚未命名，无法先保存；请先命名保存或选择「新建并不保存」。';
    renderImport(choose(['save_then_new', 'discard_then_new', 'merge', 'cancel']), [
      choose(['save_then_new', 'discard_then_new', 'merge', 'cancel'], reason),
    ]);
    await startImport();
    await click('新建并保存当前档案');

    await waitFor(() => expect(banner()).toBe(reason));
    expect(await screen.findByRole('dialog', { name: '导入简历' })).toBeTruthy();
  });

  it('sends the boxes left checked in the merge review and shows the merge', async () => {
    const core = renderImport(choose(savedChoices), [
      review('merge', 'choice'),
      ended('merged', '已将导入内容合并入当前档案。'),
    ]);
    await startImport();
    await click('合并入当前档案');

    const dialog = await screen.findByRole('dialog', { name: '合并导入内容' });
    expect(dialog.querySelector('.import-review-kept')?.textContent).toBe(
      '未导入：姓名（档案中已有「林晓雯」）',
    );
    expect(buttonsOf(dialog).slice(-2)).toEqual(['返回', '合并选中内容']);
    fireEvent.click(within(dialog).getByRole('checkbox', { name: '阿里' }));
    await click('合并选中内容');

    await waitFor(() => expect(banner()).toBe('已将导入内容合并入当前档案。'));
    expect(core.answers()).toEqual([
      { id: '7', answer: { kind: 'choose', choice: 'merge' } },
      { id: '7', answer: { kind: 'confirm', accepted: ['item:0:0'] } },
    ]);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('返回 in a review sends the way back and draws the step the core names next', async () => {
    const core = renderImport(choose(savedChoices), [
      review('merge', 'choice'),
      choose(savedChoices),
    ]);
    await startImport();
    await click('合并入当前档案');
    await screen.findByRole('dialog', { name: '合并导入内容' });
    await click('返回');

    expect(await screen.findByRole('dialog', { name: '导入简历' })).toBeTruthy();
    expect(core.answers()[1]).toEqual({ id: '7', answer: { kind: 'back' } });
  });

  it('a summary without a choice before it offers 取消导入, and 新建档案 offers the name to save under', async () => {
    const opened = ended('openedAsNew', '已根据导入简历新建档案（请命名后保存）。');
    const core = renderImport(review('new', 'cancel'), [], {
      // The core makes the import the current, unnamed archive before it answers.
      'import.answer': () => {
        core.emit({ fileX: archiveWith([]), fileXPath: null, seq: 1 });
        return { ...opened, pendingName: '林晓雯' };
      },
    });
    await startImport();
    const dialog = await screen.findByRole('dialog', { name: '导入内容预览' });
    expect(within(dialog).getByText('字节')).toBeTruthy();
    expect(buttonsOf(dialog).slice(-2)).toEqual(['取消导入', '新建档案']);
    await click('新建档案');

    expect(await screen.findByPlaceholderText('档案名称')).toHaveProperty('value', '林晓雯');
    expect(banner()).toBe('已根据导入简历新建档案（请命名后保存）。');
    expect(core.answers()).toEqual([
      { id: '7', answer: { kind: 'confirm', accepted: ['item:0:0', 'section:0'] } },
    ]);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each([
    ['a failed answer', ended('failed', '保存失败。'), '保存失败。'],
    [
      'an import that has ended',
      ended('failed', '该导入已结束，请重新导入。'),
      '该导入已结束，请重新导入。',
    ],
  ])('ends the dialogs on %s and says why', async (_, answer, text) => {
    renderImport(choose(savedChoices), [review('new', 'choice'), answer]);
    await startImport();
    await click('新建档案');
    await screen.findByRole('dialog', { name: '导入内容预览' });
    await click('新建档案');

    await waitFor(() => expect(banner()).toBe(text));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('导出 JSON Resume writes the open archive and names the file; a cancelled dialog says nothing', async () => {
    const answers: unknown[] = [null, { path: '/home/me/示例档案.json' }];
    const core = fakeHost({
      'app.state': () => ({ fileX: archiveWith([]), fileXPath: '示例档案' }),
      'resume.prepareExport': () => ({ ok: true, kind: 'done', message: '', fileName: '示例档案' }),
      'resume.export': () => answers.shift(),
    });
    render(
      <AppStateProvider>
        <ArchivePage />
      </AppStateProvider>,
    );
    const exportButton = await screen.findByRole('button', { name: '导出 JSON Resume' });
    await waitFor(() => expect((exportButton as HTMLButtonElement).disabled).toBe(false));
    fireEvent.click(exportButton);
    await waitFor(() =>
      expect(core.argsOf('resume.export')).toEqual([
        { format: 'jsonResume', source: 'archive', pages: [] },
      ]),
    );
    expect(screen.getByRole('status').textContent).toBe('');
    fireEvent.click(exportButton);
    await toastSays('已导出：/home/me/示例档案.json');
  });
});
