import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { AppStateProvider } from '../app/AppState';
import type { ArchiveEdit } from '../bridge';
import { fakeHost } from '../testHost';
import { ArchivePage } from './ArchivePage';
import type { ArchiveSection, FileX } from './types';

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

describe('ArchivePage', () => {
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
    expect((await screen.findByRole('status')).textContent).toBe('板块标题不能为空');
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
