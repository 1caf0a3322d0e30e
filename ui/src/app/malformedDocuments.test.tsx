import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { HashRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { PREVIEW_FAILED } from '../resume/ResumePage';
import { host } from '../bridge';
import { testCatalog } from '../testCatalog';
import { AppShell } from './AppShell';
import { AppStateProvider } from '../state/AppState';
import { ARCHIVE_PAGE_FAILED, RESUME_PAGE_FAILED } from './pageBoundaries';

type Handler = (changes: Record<string, unknown>) => void;

const wellShaped = {
  id: 'r1',
  content: {
    profile: { name: '林晓雯' },
    sections: [
      { id: 's1', type: 'summary', title: '个人总结', visible: true, items: [{ content: '总结' }] },
    ],
  },
  layout: { templateId: 'classic', sectionOrder: [] },
  theme: {},
  meta: { createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' },
};

const withSections = (sections: unknown) => ({
  ...wellShaped,
  content: { ...wellShaped.content, sections },
});

// Documents the core would never hand over: should one slip through, the page keeps working.
const malformed: [string, unknown][] = [
  [
    'items that are no list',
    withSections([{ id: 'a', type: 'experience', title: '工作', items: '负责' }]),
  ],
  ['a null item', withSections([{ id: 'a', type: 'education', title: '教育', items: [null] }])],
  ['a null section', withSections([null])],
  [
    'a title that is an object',
    withSections([{ id: 'a', type: 'skill', title: { zh: '技能' }, items: [] }]),
  ],
  ['sections that are no list', withSections({ id: 'a' })],
  [
    'a member of an item that is an object',
    withSections([{ id: 'a', type: 'summary', title: '总结', items: [{ content: { x: 1 } }] }]),
  ],
  ['no content', { ...wellShaped, content: null }],
  ['no layout', { ...wellShaped, layout: null }],
  ['no theme', { ...wellShaped, theme: null }],
  ['no meta', { ...wellShaped, meta: null }],
  [
    'links that are objects',
    { ...wellShaped, content: { profile: { links: [{ url: { a: 1 } }], name: [] }, sections: [] } },
  ],
];

function fakeCore(resume: unknown, fileX: unknown = null) {
  const handlers: Handler[] = [];
  const calls: [string, Record<string, unknown>][] = [];
  const core = {
    on: (_type: string, handler: Handler) => {
      handlers.push(handler);
      return () => undefined;
    },
    call: (method: string, args: Record<string, unknown> = {}) => {
      calls.push([method, args]);
      if (method === 'app.state') return Promise.resolve({ resume, fileX, canUndo: true });
      if (method === 'app.catalog') return Promise.resolve(testCatalog);
      if (method === 'host.takeOpenRequests') return Promise.resolve([]);
      return Promise.resolve(null);
    },
  };
  return {
    host: core as never,
    call: core.call as never,
    calledWith: (method: string) => calls.filter(([name]) => name === method).map(([, a]) => a),
    emit: (changes: Record<string, unknown>) => act(() => handlers.forEach((h) => h(changes))),
  };
}

function renderAt(hash: string, core: ReturnType<typeof fakeCore>) {
  window.location.hash = hash;
  // The pages' own calls go through the bridge's client, to the same fake core.
  vi.spyOn(host, 'call').mockImplementation(core.call);
  return render(
    <HashRouter>
      <AppStateProvider host={core.host}>
        <AppShell />
      </AppStateProvider>
    </HashRouter>,
  );
}

/** The JSON editor: in the page, or in the notice that replaced the page. */
async function jsonEditor(): Promise<HTMLTextAreaElement> {
  const open = screen.queryByRole('button', { name: 'JSON 编辑' });
  if (open !== null) fireEvent.click(open);
  return screen.findByLabelText<HTMLTextAreaElement>('简历JSON');
}

// React reports every error a boundary catches (and, when it retries a failed concurrent render
// synchronously, reports that as recovered); the notices are what the tests check.
const keepQuiet = (event: ErrorEvent) => event.preventDefault();

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  window.addEventListener('error', keepQuiet);
});

afterEach(() => {
  window.removeEventListener('error', keepQuiet);
  vi.restoreAllMocks();
});

describe('a malformed resume', () => {
  it.each(malformed)('with %s keeps navigation, undo and the JSON editor', async (_, resume) => {
    const core = fakeCore(resume);
    renderAt('#/generate', core);
    // Once the state has arrived: the pages are drawn, or a notice stands in their place.
    await waitFor(() => {
      const failed = screen.queryAllByRole('alert').map((alert) => alert.textContent ?? '');
      const drawn = document.querySelector('.rv-page') !== null;
      expect(
        drawn ||
          failed.some((text) => text.includes(PREVIEW_FAILED) || text.includes(RESUME_PAGE_FAILED)),
      ).toBe(true);
    });
    await waitFor(() =>
      expect(
        screen.getAllByRole('button', { name: '回到上一步' })[0]!.hasAttribute('disabled'),
      ).toBe(false),
    );

    const [undo] = screen.getAllByRole('button', { name: '回到上一步' });
    fireEvent.click(undo!);
    await waitFor(() => expect(core.calledWith('resume.undo')).toHaveLength(1));

    const editor = await jsonEditor();
    fireEvent.change(editor, { target: { value: JSON.stringify(wellShaped) } });
    fireEvent.blur(editor);
    await waitFor(() =>
      expect(core.calledWith('resume.replaceDocument')).toEqual([{ document: wellShaped }]),
    );

    fireEvent.click(screen.getByRole('link', { name: '档案' }));
    expect(await screen.findByText('请打开一个档案文件。')).toBeTruthy();
  });

  const failsInPreview = withSections([
    { id: 'a', type: 'education', title: '教育', items: [null] },
  ]);

  it('draws again once a new version arrives', async () => {
    const core = fakeCore(failsInPreview);
    renderAt('#/generate', core);
    const notice = await screen.findByRole('alert');
    expect(notice.textContent).toContain(PREVIEW_FAILED);

    core.emit({ resume: wellShaped });
    await waitFor(() => expect(document.querySelector('.rv-page')).not.toBeNull());
    expect(screen.queryByRole('alert')).toBeNull();
    expect(document.querySelector('.rv-summary')?.textContent).toBe('总结');
  });

  it('"重试" draws the preview again', async () => {
    const core = fakeCore(failsInPreview);
    renderAt('#/generate', core);
    const notice = await screen.findByRole('alert');
    fireEvent.click(within(notice).getByRole('button', { name: '重试' }));
    // The same document fails again: the notice comes back, the page stays.
    expect((await screen.findByRole('alert')).textContent).toContain(PREVIEW_FAILED);
    expect(screen.getByRole('link', { name: '简历' })).toBeTruthy();
  });
});

describe('a malformed archive', () => {
  it.each<[string, unknown]>([
    ['sections that are no list', { schemaVersion: '1.0', profile: {}, sections: 'x' }],
    ['a null section', { schemaVersion: '1.0', profile: {}, sections: [null] }],
    ['no profile', { schemaVersion: '1.0', sections: [] }],
  ])('with %s keeps the navigation', async (_, fileX) => {
    renderAt('#/', fakeCore(null, fileX));
    await waitFor(() =>
      expect(
        document.querySelector('.archive-page') !== null ||
          screen.queryByRole('alert')?.textContent?.includes(ARCHIVE_PAGE_FAILED),
      ).toBe(true),
    );
    fireEvent.click(screen.getByRole('link', { name: '简历' }));
    expect(await screen.findByText('打开档案并生成后，预览将显示在此')).toBeTruthy();
  });
});
