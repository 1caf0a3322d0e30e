import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { deferred, fakeHost } from '../testHost';
import type { FakeHandler } from '../testHost';
import { AppStateProvider } from '../state/AppState';
import { HelpDialog } from './HelpDialog';

const STORED_PATHS = { archivesDir: '/data/archives', themesFile: '/data/theme-presets.json' };
const LLM = { baseUrl: 'https://api.deepseek.com', model: 'deepseek-chat', hasApiKey: true };

afterEach(() => vi.restoreAllMocks());

/** The help dialog over a fake core that has stored paths and a saved key. */
function renderHelp(handlers: Record<string, FakeHandler> = {}) {
  const core = fakeHost({
    'app.state': () => ({ fileX: null, fileXPath: null, llm: LLM }),
    'settings.setLlm': () => null,
    'settings.storagePaths': () => STORED_PATHS,
    ...handlers,
  });
  const view = render(
    <AppStateProvider>
      <HelpDialog onClose={() => undefined} />
    </AppStateProvider>,
  );
  return { core, unmount: view.unmount };
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const field = (label: string) => screen.getByLabelText<HTMLInputElement>(label);
const type = (label: string, value: string) =>
  fireEvent.change(field(label), { target: { value } });
const saveButtons = () => screen.getAllByRole('button', { name: '保存配置' });
const sectionToggle = (title: string) =>
  screen.getByRole('button', { name: new RegExp(`^${title}`) });

describe('HelpDialog', () => {
  it('shows the chapters and their sections in order, all collapsed at first', () => {
    const { core } = renderHelp({ 'host.openInBrowser': () => null });
    expect(screen.getAllByRole('heading', { level: 3 }).map((h) => h.textContent)).toEqual([
      '使用说明',
      '软件信息',
    ]);
    const toggles = [...document.querySelectorAll('.help-section-toggle')];
    expect(toggles.map((toggle) => toggle.textContent)).toEqual([
      '档案▸',
      '简历▸',
      '自定义板块▸',
      '链接▸',
      '字体▸',
      '配置 LLM▸',
      '思考次数上限▸',
      '关于 Kestrova▸',
      '关于缓存▸',
    ]);
    expect(document.querySelector('.help-footer')?.textContent).toBe(
      '版本 0.1.0 by Kestrova 开发者 | Kestrova',
    );
    fireEvent.click(screen.getByRole('button', { name: 'Kestrova' }));
    expect(core.argsOf('host.openInBrowser')).toEqual([{ url: 'https://kestrova.app' }]);
  });

  it("names the core's fonts in the font section, in the selector's order", async () => {
    renderHelp();
    fireEvent.click(sectionToggle('字体'));
    await screen.findByText(/^Kestrova 提供/);
    expect(document.querySelector('.help-section-body')?.textContent).toBe(
      'Kestrova 提供四种可选字体：文鼎 UMing、水木黑体、霞鹜晰黑、粗柳仿新24X。' +
        '随程序提供的文泉驿微米黑与文鼎 UMing取自 Debian 的 fonts-wqy-microhei 与 fonts-arphic-uming 软件包（packages.debian.org）；' +
        '水木黑体、霞鹜晰黑与粗柳仿新24X在系统已安装时使用，未安装时由随程序提供的字体代替。' +
        '感谢文鼎 UMing、水木黑体、霞鹜晰黑与粗柳仿新24X的作者免费公开这些字体。',
    );
    // Expanded sections outlive the dialog: leave none for the next test.
    fireEvent.click(sectionToggle('字体'));
  });

  it('keeps an expanded section expanded when the dialog is opened again', () => {
    const first = renderHelp();
    fireEvent.click(sectionToggle('自定义板块'));
    expect(document.querySelector('.help-section-body')?.textContent).toBe(
      '自定义板块每个条目可由以下四段组成：\n1) 左粗体：靠左加粗（常作标题）；\n2) 右文本：靠右、非加粗（常作时间）；\n3) 左文本：靠左、非加粗（常作说明）；\n4) 要点：前置圆点符号，按列表展示。',
    );
    first.unmount();

    renderHelp();
    expect(sectionToggle('自定义板块').getAttribute('aria-expanded')).toBe('true');
    expect(sectionToggle('链接').getAttribute('aria-expanded')).toBe('false');
    fireEvent.click(sectionToggle('自定义板块'));
    expect(document.querySelector('.help-section-body')).toBeNull();
  });

  it('fills the storage paths from the core at every opening and shows the outcome of saving', async () => {
    const first = renderHelp({
      'settings.saveStoragePaths': () => ({
        message: '存储路径已保存。',
        paths: { archivesDir: '/new', themesFile: '/t.json' },
      }),
    });
    await settle();
    expect(field('档案文件存储路径').value).toBe('/data/archives');
    type('档案文件存储路径', '  /new  ');
    fireEvent.click(saveButtons()[1]!);
    await settle();
    expect(first.core.argsOf('settings.saveStoragePaths')).toEqual([
      { archivesDir: '  /new  ', themesFile: '/data/theme-presets.json' },
    ]);
    expect(screen.getByText('存储路径已保存。')).toBeTruthy();
    expect(field('档案文件存储路径').value).toBe('/new');

    type('主题配置存储路径', 'unsaved');
    first.unmount();
    renderHelp();
    await settle();
    expect(field('主题配置存储路径').value).toBe('/data/theme-presets.json');
    expect(screen.queryByText('存储路径已保存。')).toBeNull();
  });

  it('sends every keystroke of the model settings, the key only once it was typed', async () => {
    const { core } = renderHelp();
    await settle();
    expect(field('API Key').placeholder).toBe('已设置（不显示）');
    expect(field('API Key').value).toBe('');

    type('Model', 'qwen');
    type('API Key', 'sk-1');
    type('API Key', '');
    expect(field('API Key').placeholder).toBe('');
    type('API Base URL', 'http://localhost:11434/v1');
    expect(core.argsOf('settings.setLlm')).toEqual([
      { baseUrl: LLM.baseUrl, model: 'qwen' },
      { baseUrl: LLM.baseUrl, model: LLM.model, apiKey: 'sk-1' },
      { baseUrl: LLM.baseUrl, model: LLM.model, apiKey: '' },
      { baseUrl: 'http://localhost:11434/v1', model: LLM.model, apiKey: '' },
    ]);
  });

  it("shows under the base URL the core's address for the text typed last, whatever order the answers come in", async () => {
    const answers = new Map<unknown, ReturnType<typeof deferred<string>>>();
    const { core } = renderHelp({
      'settings.requestUrl': ({ baseUrl }) => {
        const answer = deferred<string>();
        answers.set(baseUrl, answer);
        return answer.promise;
      },
    });
    const answer = async (baseUrl: string, url: string) => {
      answers.get(baseUrl)!.resolve(url);
      await settle();
    };
    const line = () => document.querySelector('.help-request-url')?.textContent ?? null;
    await settle();
    // The dialog opens with focus in this field; once left, it shows the state's text.
    fireEvent.blur(field('API Base URL'));
    await answer(LLM.baseUrl, 'https://api.deepseek.com/v1/chat/completions');
    expect(line()).toBe('将请求：https://api.deepseek.com/v1/chat/completions');
    expect(field('API Base URL').getAttribute('aria-describedby')).toBe(
      document.querySelector('.help-request-url')!.id,
    );

    fireEvent.focus(field('API Base URL'));
    type('API Base URL', 'https://open.bigmodel.cn/api/paas/v');
    type('API Base URL', 'https://open.bigmodel.cn/api/paas/v4');
    expect(line()).toBe('');
    await answer(
      'https://open.bigmodel.cn/api/paas/v4',
      'https://open.bigmodel.cn/api/paas/v4/chat/completions',
    );
    expect(line()).toBe('将请求：https://open.bigmodel.cn/api/paas/v4/chat/completions');
    await answer(
      'https://open.bigmodel.cn/api/paas/v',
      'https://open.bigmodel.cn/api/paas/v/v1/chat/completions',
    );
    expect(line()).toBe('将请求：https://open.bigmodel.cn/api/paas/v4/chat/completions');

    type('API Base URL', ' ');
    expect(line()).toBeNull();
    expect(core.argsOf('settings.requestUrl')).toEqual([
      { baseUrl: LLM.baseUrl },
      { baseUrl: 'https://open.bigmodel.cn/api/paas/v' },
      { baseUrl: 'https://open.bigmodel.cn/api/paas/v4' },
    ]);
  });

  it.each([
    ['failed', '无法保存 API Key：系统凭据存储不可用', '无法保存 API Key：系统凭据存储不可用'],
    ['failed', '', null],
    ['done', '', null],
  ])('after a save that ends %s with %j shows %s', async (kind, message, shown) => {
    renderHelp({ 'settings.saveLlmConfig': () => ({ ok: kind === 'done', kind, message }) });
    fireEvent.click(saveButtons()[0]!);
    await settle();
    expect(document.querySelector('.help-form-message')?.textContent ?? null).toBe(shown);
  });

  // A rejected save used to leave the panel silent.
  it('shows the failure when the save itself is rejected', async () => {
    renderHelp({
      'settings.saveLlmConfig': () => {
        throw new Error('请求参数无效');
      },
    });
    fireEvent.click(saveButtons()[0]!);
    await settle();
    expect(document.querySelector('.help-form-message')?.textContent).toBe('请求参数无效');
  });

  it.each([
    ['stored', null, '已设置（不显示）'],
    ['thisRunOnly', 'API Key 未能存入系统凭据存储，只在本次运行中有效', '已设置（仅本次运行有效）'],
    ['lost', '上次保存的 API Key 未能存入系统凭据存储，已随上次运行结束而丢失', '已设置（不显示）'],
  ])('with the key %s says so at every opening and after a save', async (storage, notice, hint) => {
    const { core, unmount } = renderHelp({
      'settings.apiKeyStorage': () => storage,
      'settings.saveLlmConfig': () => ({ ok: true, kind: 'done', message: '' }),
    });
    await settle();
    const warning = () => document.querySelector('.help-warning')?.textContent ?? null;
    expect(warning()?.slice(0, notice?.length) ?? null).toBe(notice);
    expect(field('API Key').placeholder).toBe(hint);
    fireEvent.click(saveButtons()[0]!);
    await settle();
    expect(core.argsOf('settings.apiKeyStorage')).toHaveLength(2);
    unmount();
  });

  it('clears the agent log and then the versions, even when the first fails', async () => {
    const { core } = renderHelp({
      'agent.clearLog': () => {
        throw new Error('no log');
      },
      'resume.clearVersions': () => null,
    });
    fireEvent.click(screen.getByRole('button', { name: '清理缓存（Agent Log）' }));
    await settle();
    expect(core.calls.map(([method]) => method).filter((m) => m.includes('.clear'))).toEqual([
      'agent.clearLog',
      'resume.clearVersions',
    ]);
  });
});
