import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { AppStateProvider } from '../app/AppState';
import type { FileX } from '../archive/types';
import { fakeHost } from '../testHost';
import { ResumePage } from './ResumePage';
import type { ResumeDocument } from './types';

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

/** The page over a core holding `resume`, whose library lists one archive "甲". */
function renderPage(resume: ResumeDocument | null, fileX: FileX | null = null) {
  const core = fakeHost({
    'app.state': () => ({ resume, fileX }),
    'archive.list': () => [{ id: '甲', name: '甲', updatedAt: '' }],
    'archiveLibrary.open': ({ name }) => ({ archive, name }),
    'app.setFileX': () => null,
    'app.buildResumeFromFileX': () => built,
    'app.setResume': () => null,
    'app.pushAgentEvent': () => null,
  });
  render(
    <AppStateProvider>
      <ResumePage />
    </AppStateProvider>,
  );
  return core;
}

async function openArchiveThroughPlus() {
  fireEvent.click(screen.getByRole('button', { name: '打开档案' }));
  const row = (await screen.findByText('甲')).closest('li')!;
  fireEvent.click(within(row as HTMLElement).getByRole('button', { name: '打开' }));
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('ResumePage', () => {
  it('without an archive shows 未加载 and the empty preview card', async () => {
    renderPage(null);
    expect(await screen.findByText('未加载')).toBeTruthy();
    expect(screen.getByText('打开档案并生成后，预览将显示在此')).toBeTruthy();
    expect(document.querySelector('#resume-print-root')).toBeNull();
  });

  it('opening an archive sets it, builds in "classic" without a resume and logs the name', async () => {
    const core = renderPage(null);
    await openArchiveThroughPlus();
    await waitFor(() => expect(core.argsOf('app.pushAgentEvent')).toHaveLength(1));
    expect(core.calls.map(([method]) => method).filter((m) => m.startsWith('app.set'))).toEqual([
      'app.setFileX',
      'app.setResume',
    ]);
    expect(core.argsOf('app.setFileX')).toEqual([{ archive, name: '甲' }]);
    expect(core.argsOf('app.buildResumeFromFileX')).toEqual([{ archive, templateId: 'classic' }]);
    expect(core.argsOf('app.setResume')).toEqual([{ document: built }]);
    expect(core.argsOf('app.pushAgentEvent')).toEqual([
      { event: { type: 'status', message: '已加载档案：甲' } },
    ]);
  });

  it('rebuilds in the template of the current resume and shows (未命名) for a nameless archive', async () => {
    const core = renderPage(
      { ...built, layout: { templateId: 'sidebar', sectionOrder: [] } },
      archive,
    );
    expect(await screen.findByText('(未命名)')).toBeTruthy();
    expect(document.querySelectorAll('#resume-print-root > .rv-template-sidebar')).toHaveLength(1);
    await openArchiveThroughPlus();
    await waitFor(() =>
      expect(core.argsOf('app.buildResumeFromFileX')).toEqual([{ archive, templateId: 'sidebar' }]),
    );
  });
});
