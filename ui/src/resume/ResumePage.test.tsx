import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { AppStateProvider } from '../state/AppState';
import type { FileX, ResumeDocument } from '../bridge';
import { host } from '../bridge';
import { JOB_MATCH } from '../jobMatchFixture';
import type { FakeHandler } from '../testHost';
import { fakeHost } from '../testHost';
import { JsonEditorCard } from './JsonEditorCard';
import { ResumePage } from './ResumePage';

const archive = {
  schemaVersion: '1.0',
  profile: { name: '' },
  sections: [],
  customSectionTypes: [],
} as unknown as FileX;

const built: ResumeDocument = {
  id: 'new',
  content: { profile: { name: '' }, sections: [] },
  layout: { templateId: 'banner', sectionOrder: [] },
  theme: {},
  meta: { createdAt: '', updatedAt: '' },
};

/** A resume with one shown and one hidden section, an avatar and an unknown font. */
const current: ResumeDocument = {
  id: 'r1',
  content: {
    profile: { name: '' },
    sections: [
      { id: 's1', type: 'education', title: '教育经历', visible: true, items: [] },
      { id: 's2', type: 'skill', title: '技能', visible: false, items: [] },
    ],
  },
  layout: { templateId: 'sidebar', sectionOrder: [] },
  theme: { nameSize: 26, fontFamily: 'Comic Sans', avatarDuotone: false },
  meta: { createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' },
  avatarDataUrl: 'data:image/jpeg;base64,YXZhdGFy',
};

/** The page over a core holding `resume`, whose library lists one archive "甲". */
function renderPage(
  resume: ResumeDocument | null,
  fileX: FileX | null = null,
  handlers: Record<string, FakeHandler> = {},
) {
  const core = fakeHost({
    'app.state': () => ({ resume, fileX }),
    'archive.list': () => [{ id: '甲', name: '甲', updatedAt: '' }],
    'archive.open': ({ name }) => ({ archive, name }),
    'resume.openArchive': () => null,
    'resume.setAvatar': () => null,
    'resume.prepareExport': ({ format }) => checked(format),
    'archive.leaveQuestion': () => null,
    'resume.edit': () => null,
    'agent.pushEvent': () => null,
    'resume.replaceDocument': () => null,
    'resume.applyThemePreset': () => null,
    'resume.setTargetCompany': () => null,
    'resume.setTargetRole': () => null,
    'resume.setJd': () => null,
    ...handlers,
  });
  render(
    <AppStateProvider>
      <ResumePage agentPanel={null} />
    </AppStateProvider>,
  );
  return core;
}

const refused = (message: string) => ({ ok: false, kind: 'refused', message });
const done = { ok: true, kind: 'done', message: '', fileName: '张三' };
/** The core's check of an export: the PDF is the one format the page prints. */
const checked = (format: unknown, extra: object = {}) => ({
  ...done,
  printed: format === 'pdf',
  ...extra,
});
/** The arguments of every export the core was asked to write in `format`. */
const exportsOf = (
  core: { argsOf: (method: string) => Record<string, unknown>[] },
  format: string,
) => core.argsOf('resume.export').filter((args) => args['format'] === format);
/** The banner's text without its buttons. */
const banner = () =>
  [...document.querySelectorAll('.export-banner-file, .export-check')]
    .map((part) => part.textContent)
    .join('\n');

/** The page's listener of the host's "exportFinished" reports, once the page has subscribed. */
async function heardExportFinished() {
  const on = vi.spyOn(host, 'on');
  let listener: ((report: Record<string, unknown>) => void) | undefined;
  await waitFor(() => {
    const call = on.mock.calls.find(([type]) => type === 'exportFinished');
    expect(call).toBeDefined();
    listener = call?.[1];
  });
  return listener!;
}

const button = (name: string) => screen.getByRole('button', { name });
const edits = (core: ReturnType<typeof fakeHost>) =>
  core.argsOf('resume.edit').map(({ edit }) => edit);

async function openArchiveThroughPlus() {
  fireEvent.click(screen.getByRole('button', { name: '打开档案' }));
  const row = (await screen.findByText('甲')).closest('li')!;
  fireEvent.click(within(row as HTMLElement).getByRole('button', { name: '打开' }));
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('ResumePage', () => {
  it('without an archive shows 未加载, the empty preview, and only avatar and templates', async () => {
    renderPage(null);
    expect(await screen.findByText('未加载')).toBeTruthy();
    expect(screen.getByText('打开档案并生成后，预览将显示在此')).toBeTruthy();
    expect(document.querySelector('#resume-print-root')).toBeNull();
    expect(button('头像')).toBeTruthy();
    for (const absent of ['导出 PDF', '重置主题', '管理主题', 'JSON 编辑']) {
      expect(screen.queryByRole('button', { name: absent })).toBeNull();
    }
    expect(screen.queryByRole('combobox', { name: '字体' })).toBeNull();
  });

  it('opening an archive hands it to the core in one call, which rebuilds and logs', async () => {
    const core = renderPage(null);
    await openArchiveThroughPlus();
    await waitFor(() =>
      expect(core.argsOf('resume.openArchive')).toEqual([{ archive, name: '甲' }]),
    );
    const setters = /^(resume\.edit|settings\.setLlm)/;
    expect(core.calls.map(([method]) => method).filter((m) => setters.test(m))).toEqual([]);
  });

  it('says why an archive could not be opened in the feed', async () => {
    const core = renderPage(null, null, {
      'resume.openArchive': () => {
        throw new Error('请求参数无效：archive');
      },
    });
    await openArchiveThroughPlus();
    await waitFor(() =>
      expect(core.argsOf('agent.pushEvent')).toEqual([
        { event: { type: 'error', message: '请求参数无效：archive' } },
      ]),
    );
  });

  it('shows (未命名) for a nameless archive in the template of the current resume', async () => {
    renderPage({ ...built, layout: { templateId: 'sidebar', sectionOrder: [] } }, archive);
    expect(await screen.findByText('(未命名)')).toBeTruthy();
    expect(document.querySelectorAll('#resume-print-root > .rv-template-sidebar')).toHaveLength(1);
  });

  it('without a resume, a template button asks the core for that template, which builds one', async () => {
    const core = renderPage(null, archive);
    await screen.findByText('(未命名)');
    fireEvent.click(button('双栏'));
    await waitFor(() =>
      expect(edits(core)).toEqual([{ kind: 'template', templateId: 'twoColumn' }]),
    );
  });

  it('binds the job inputs to the app state', async () => {
    const core = renderPage(null);
    await screen.findByText('未加载');
    const fields = [
      ['目标公司', 'resume.setTargetCompany', '星河科技'],
      ['目标岗位', 'resume.setTargetRole', '前端工程师'],
      ['岗位描述', 'resume.setJd', '熟悉 React'],
    ] as const;
    for (const [label, method, text] of fields) {
      fireEvent.change(screen.getByLabelText(label), { target: { value: text } });
      await waitFor(() => expect(core.argsOf(method)).toEqual([{ text }]));
    }
    expect(screen.getByLabelText<HTMLTextAreaElement>('岗位描述').rows).toBe(7);
  });

  it("shows the state's job match under the job inputs, and how to start without one", async () => {
    renderPage(null, null, { 'app.state': () => ({ resume: current, jobMatch: JOB_MATCH }) });
    await screen.findByText('简历覆盖 3/8 项要求');
    cleanup();
    renderPage(null);
    await screen.findByText('未加载');
    expect(screen.getByText('粘贴岗位描述后显示匹配情况')).toBeTruthy();
  });
});

describe('the editing card with a resume', () => {
  it('turns templates, section switches, fonts and sizes into one named edit each', async () => {
    const core = renderPage(current, archive);
    await screen.findByRole('button', { name: '教育经历' });
    expect(button('左轨').getAttribute('aria-pressed')).toBe('true');
    expect(button('左轨').title).toBe('左侧色轨/姓名区，右侧主内容');
    const font = screen.getByRole<HTMLSelectElement>('combobox', { name: '字体' });
    expect(font.selectedOptions[0]!.textContent).toBe('文鼎 UMing');

    fireEvent.click(button('上轨'));
    fireEvent.click(button('教育经历'));
    fireEvent.click(button('技能'));
    fireEvent.change(font, { target: { value: '"C24X CN", "粗柳仿新24X", serif' } });
    fireEvent.change(screen.getByRole('spinbutton', { name: '姓名' }), { target: { value: '30' } });
    fireEvent.click(button('双色调'));

    await waitFor(() => expect(edits(core)).toHaveLength(6));
    expect(edits(core)).toEqual([
      { kind: 'template', templateId: 'banner' },
      { kind: 'sectionVisible', sectionId: 's1', visible: false },
      { kind: 'sectionVisible', sectionId: 's2', visible: true },
      { kind: 'theme', theme: { fontFamily: '"C24X CN", "粗柳仿新24X", serif' } },
      { kind: 'theme', theme: { nameSize: 30 } },
      { kind: 'theme', theme: { avatarDuotone: true } },
    ]);
  });

  it('marks the faces that are neither shipped nor installed, and names the stand-in', async () => {
    const core = renderPage(current, archive, { 'host.installedFonts': () => ['霞鹜晰黑'] });
    const font = await screen.findByRole<HTMLSelectElement>('combobox', { name: '字体' });
    await waitFor(() =>
      expect([...font.options].map((option) => option.textContent)).toEqual([
        '文鼎 UMing',
        '水木黑体（未安装）',
        '霞鹜晰黑',
        '粗柳仿新24X（未安装）',
      ]),
    );
    expect(core.argsOf('host.installedFonts')).toEqual([
      {
        families: [
          'Mizuki Gothic',
          '水木黑体',
          'LXGW XiHei CL',
          '霞鹜晰黑',
          'C24X CN',
          '粗柳仿新24X',
        ],
      },
    ]);
    expect(document.querySelector('.theme-font-note')).toBeNull();
  });

  it('keeps the tone colours in place but hidden while toning is off', async () => {
    renderPage(current);
    const tones = (await screen.findByLabelText('高光', { selector: 'input' })).closest(
      '.avatar-tones',
    )!;
    expect(tones.getAttribute('aria-hidden')).toBe('true');
    expect((tones as HTMLElement).style.visibility).toBe('hidden');
    expect(screen.getByRole('spinbutton', { name: '尺寸' })).toBeTruthy();
  });

  it('clearing the avatar asks the core to remove it from its resume', async () => {
    const core = renderPage(current);
    fireEvent.click(await screen.findByRole('button', { name: '清除头像' }));
    await waitFor(() => expect(core.argsOf('resume.setAvatar')).toEqual([{ dataUrl: null }]));
    expect(core.argsOf('resume.edit')).toEqual([]);
  });

  it('refuses an export while the check finds errors, in the agent log', async () => {
    const core = renderPage(current, null, {
      'resume.prepareExport': () => refused('校验失败：姓名为空；没有可见板块'),
    });
    fireEvent.click(await screen.findByRole('button', { name: '导出 PDF' }));
    await waitFor(() =>
      expect(core.argsOf('agent.pushEvent')).toEqual([
        { event: { type: 'assistant', message: '校验失败：姓名为空；没有可见板块' } },
      ]),
    );
  });

  it('导出 Word is refused while the check finds errors, as 导出 PDF is', async () => {
    const core = renderPage(current, null, {
      'resume.prepareExport': () => refused('校验失败：姓名为空'),
    });
    fireEvent.click(await screen.findByRole('button', { name: '导出 Word' }));
    await waitFor(() =>
      expect(core.argsOf('agent.pushEvent')).toEqual([
        { event: { type: 'assistant', message: '校验失败：姓名为空' } },
      ]),
    );
    expect(core.argsOf('resume.export')).toEqual([]);
  });

  it('the open formats show the written file in the banner, nothing when cancelled, failures in the log', async () => {
    const written = [{ path: '/tmp/甲.docx' }, null];
    const core = renderPage(current, null, {
      'resume.export': ({ format }) => {
        if (format === 'jsonResume') throw new Error('导出失败：无法写入 /x.json');
        if (format === 'text') return { message: '已复制为文本', characters: 100 };
        if (format === 'markdown') return { message: '已复制为文本（Markdown）', characters: 120 };
        return written.shift();
      },
    });
    const word = await screen.findByRole('button', { name: '导出 Word' });
    expect(word.getAttribute('title')).toBe('Word 文件为单栏排版，便于在 Word 中修改');
    fireEvent.click(word);
    await waitFor(() => expect(banner()).toBe('已导出：甲.docx'));
    fireEvent.click(word);
    await waitFor(() => expect(exportsOf(core, 'word')).toHaveLength(2));
    expect(banner()).toBe('已导出：甲.docx');
    fireEvent.click(button('导出 JSON Resume'));
    await waitFor(() => expect(core.argsOf('agent.pushEvent')).toHaveLength(1));
    fireEvent.click(button('复制为文本'));
    await waitFor(() => expect(core.argsOf('agent.pushEvent')).toHaveLength(2));
    fireEvent.click(button('复制为 Markdown'));
    await waitFor(() =>
      expect(core.argsOf('agent.pushEvent').map(({ event }) => event)).toEqual([
        { type: 'assistant', message: '导出失败：无法写入 /x.json' },
        { type: 'assistant', message: '已复制为文本' },
        { type: 'assistant', message: '已复制为文本（Markdown）' },
      ]),
    );
    expect(exportsOf(core, 'text')).toHaveLength(1);
    expect(exportsOf(core, 'markdown')).toHaveLength(1);
    expect(exportsOf(core, 'jsonResume')).toEqual([
      { format: 'jsonResume', source: 'resume', pages: [] },
    ]);
  });

  it('one banner describes the newest export: a Word file replaces a checked PDF', async () => {
    renderPage(current, null, { 'resume.export': () => ({ path: '/tmp/乙.docx' }) });
    const exportFinished = await heardExportFinished();
    act(() =>
      exportFinished({
        id: 3,
        file: '/tmp/甲.pdf',
        problems: ['第 1 页：3 个词无法提取'],
      }),
    );
    expect(banner()).toContain('已导出：甲.pdf');
    expect(banner()).toContain('第 1 页：3 个词无法提取');

    fireEvent.click(button('导出 Word'));
    await waitFor(() => expect(banner()).toBe('已导出：乙.docx'));
    expect(screen.queryByRole('button', { name: '打开所在文件夹' })).toBeNull();
  });

  it.each([
    ['导出 PDF', '先查看'],
    ['导出 Word', '先查看'],
    ['导出 Word', '导出'],
  ])('%s asks the core\'s question first; "%s" answers it', async (action, answer) => {
    const question = '有 2 处内容在档案中找不到，仍要导出？';
    const core = renderPage(current, null, {
      'resume.prepareExport': ({ format }) => checked(format, { unverified: 2, question }),
      'resume.export': ({ format }) => (format === 'pdf' ? { id: 1, title: '张三' } : null),
    });
    const claimsSwitch = await screen.findByRole('button', { name: /标出待核实内容/ });
    fireEvent.click(button(action));
    const dialog = await screen.findByRole('dialog');
    expect(dialog.textContent).toContain(question);
    fireEvent.click(within(dialog).getByRole('button', { name: answer }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

    const exported = () => core.argsOf('resume.export').length;
    if (answer === '导出') {
      await waitFor(() => expect(exported()).toBe(1));
      expect(claimsSwitch.getAttribute('aria-pressed')).toBe('false');
    } else {
      await waitFor(() => expect(claimsSwitch.getAttribute('aria-pressed')).toBe('true'));
      expect(exported()).toBe(0);
    }
  });

  it('"读取" in "管理主题" applies the preset through the app state', async () => {
    const core = renderPage(current, null, {
      'resume.loadThemePresets': () => [{ name: '夜色', theme: { accentColor: '#222222' } }],
    });
    fireEvent.click(await screen.findByRole('button', { name: '管理主题' }));
    fireEvent.click(await screen.findByRole('button', { name: '读取' }));
    await waitFor(() =>
      expect(core.argsOf('resume.applyThemePreset')).toEqual([
        { theme: { accentColor: '#222222' } },
      ]),
    );
    expect(screen.queryByRole('dialog', { name: '管理主题' })).toBeNull();
  });
});

describe('the cover letter view', () => {
  const letter = {
    recipient: { company: '星河科技', role: '数据分析师', person: '' },
    date: '2026年3月1日',
    salutation: '尊敬的招聘负责人：',
    paragraphs: ['我是张三。', '我在甲公司负责报表。'],
    closing: '此致\n敬礼',
    signature: '张三',
  };
  const lettered: ResumeDocument = { ...current, coverLetter: letter };
  const letterPages = () => document.querySelectorAll('#letter-print-root > .rv-page');

  it('is offered only with a resume; without a letter it asks the agent to write one', async () => {
    renderPage(null);
    await screen.findByText('打开档案并生成后，预览将显示在此');
    expect(screen.queryByRole('button', { name: '求职信' })).toBeNull();
    cleanup();

    const core = renderPage(current, null, { 'agent.writeCoverLetter': () => null });
    fireEvent.click(await screen.findByRole('button', { name: '求职信' }));
    expect(button('求职信').getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(button('写求职信'));
    await waitFor(() => expect(core.argsOf('agent.writeCoverLetter')).toHaveLength(1));
    // The resume's pages stay laid out off screen; "压缩到一页" is the resume's.
    expect(document.querySelector('.preview-offscreen #resume-print-root')).not.toBeNull();

    fireEvent.click(button('简历'));
    expect(document.querySelector('.preview-wrap #resume-print-root')).not.toBeNull();
    expect(screen.queryByRole('button', { name: '写求职信' })).toBeNull();
  });

  it('draws the letter, offers to write it again, and hands its edits on as letter targets', async () => {
    const core = renderPage(lettered);
    fireEvent.click(await screen.findByRole('button', { name: '求职信' }));
    expect(letterPages()).toHaveLength(1);
    // "写求职信" stays reachable, to write the letter again.
    expect(button('写求职信')).toBeTruthy();
    const paragraph = within(letterPages()[0] as HTMLElement).getByText('我在甲公司负责报表。');
    fireEvent.click(paragraph);
    const editor = document.querySelector<HTMLElement>('.rv-editing')!;
    editor.textContent = '我负责报表系统。';
    fireEvent.blur(editor);
    await waitFor(() =>
      expect(edits(core)).toEqual([
        {
          kind: 'text',
          target: { kind: 'letterParagraph', index: 1 },
          text: '我负责报表系统。',
        },
      ]),
    );
  });

  it('the exports follow the view: the letter while it shows, the resume otherwise', async () => {
    vi.spyOn(window, 'open').mockReturnValue(null);
    vi.spyOn(window, 'print').mockImplementation(() => undefined);
    const core = renderPage(lettered, null, {
      'resume.export': ({ format }) =>
        format === 'pdf' ? { id: 1, title: '张三 · 求职信' } : { path: '/tmp/张三-求职信.docx' },
    });
    fireEvent.click(await screen.findByRole('button', { name: '求职信' }));
    for (const action of ['导出 PDF', '导出 Word', '复制为文本']) fireEvent.click(button(action));
    await waitFor(() => expect(core.argsOf('resume.export')).toHaveLength(3));
    expect(
      core.argsOf('resume.prepareExport').map(({ format, source }) => [format, source]),
    ).toEqual([
      ['pdf', 'letter'],
      ['word', 'letter'],
      ['text', 'letter'],
    ]);
    // The PDF is printed from the letter's pages, whose text the core checks it against.
    // Editing aids (the empty recipient's placeholder, "添加段落") are no part of its text.
    expect(exportsOf(core, 'pdf')).toEqual([
      {
        format: 'pdf',
        source: 'letter',
        pages: [
          '姓名星河科技数据分析师2026年3月1日尊敬的招聘负责人：我是张三。我在甲公司负责报表。此致\n敬礼张三',
        ],
      },
    ]);
    // The data formats are the resume's alone.
    expect(button('导出 JSON Resume')).toHaveProperty('disabled', true);
    expect(button('复制为 Markdown')).toHaveProperty('disabled', true);

    fireEvent.click(button('简历'));
    fireEvent.click(button('导出 Word'));
    await waitFor(() => expect(exportsOf(core, 'word')).toHaveLength(2));
    expect(exportsOf(core, 'word')[1]).toMatchObject({ source: 'resume' });
  });

  it('"缩短到一页" asks the core to shorten the letter while it runs past a page', async () => {
    // jsdom lays out nothing: each measured paragraph of the letter is 600 px tall.
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (
      this: HTMLElement,
    ) {
      return { height: this.dataset['packBlock']?.startsWith('paragraph-') ? 600 : 0 } as DOMRect;
    });
    const core = renderPage(lettered, null, { 'agent.shortenCoverLetter': () => null });
    fireEvent.click(await screen.findByRole('button', { name: '求职信' }));
    expect(letterPages()).toHaveLength(2);
    expect(screen.getByText('求职信超过一页')).toBeTruthy();
    fireEvent.click(button('缩短到一页'));
    await waitFor(() => expect(core.argsOf('agent.shortenCoverLetter')).toHaveLength(1));
  });
});

describe('the JSON editor', () => {
  async function openJsonEditor() {
    const core = renderPage(current);
    fireEvent.click(await screen.findByRole('button', { name: 'JSON 编辑' }));
    expect(button('关闭 JSON')).toBeTruthy();
    const field = screen.getByLabelText<HTMLTextAreaElement>('简历JSON');
    return { core, field };
  }

  it('shows the resume as two-space JSON in 14 rows', async () => {
    const { field } = await openJsonEditor();
    expect(field.value).toBe(JSON.stringify(current, null, 2));
    expect(field.rows).toBe(14);
  });

  it.each([
    ['{"id":"x"}'], // no content
    ['{"content":null}'],
    ['[{"content":{}}]'],
    ['{"content":'], // does not parse
  ])('ignores %s when the field is left', async (text) => {
    const { core, field } = await openJsonEditor();
    fireEvent.change(field, { target: { value: text } });
    fireEvent.blur(field);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(core.argsOf('resume.replaceDocument')).toEqual([]);
  });

  it('hands an object with a content to replaceResumeDocument', async () => {
    const { core, field } = await openJsonEditor();
    const edited = { ...current, content: { ...current.content, profile: { name: '李四' } } };
    fireEvent.change(field, { target: { value: JSON.stringify(edited) } });
    fireEvent.blur(field);
    await waitFor(() =>
      expect(core.argsOf('resume.replaceDocument')).toEqual([{ document: edited }]),
    );
  });

  it('rebuilds its text for every new version, dropping what was typed', () => {
    const card = (resume: ResumeDocument) => (
      <JsonEditorCard resume={resume} onReplace={() => undefined} />
    );
    const view = render(card(current));
    const field = screen.getByLabelText<HTMLTextAreaElement>('简历JSON');
    fireEvent.change(field, { target: { value: '{"typed":' } });
    view.rerender(card({ ...current }));
    expect(field.value).toBe('{"typed":');

    const patched = {
      ...current,
      meta: { ...current.meta, updatedAt: '2026-01-02T00:00:00.000Z' },
    };
    view.rerender(card(patched));
    expect(field.value).toBe(JSON.stringify(patched, null, 2));

    // A new avatar keeps updatedAt; leaving the field must not bring the old picture back.
    fireEvent.change(field, { target: { value: '{"typed":' } });
    const withAvatar = { ...patched, avatarDataUrl: 'data:image/jpeg;base64,bmV3' };
    view.rerender(card(withAvatar));
    expect(field.value).toBe(JSON.stringify(withAvatar, null, 2));
  });
});
