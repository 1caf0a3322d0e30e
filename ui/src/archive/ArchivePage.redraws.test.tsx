import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { host } from '../bridge';
import type { ArchiveEdit, ArchiveSection, FileX } from '../bridge';
import { AppStateProvider } from '../state/AppState';
import { fakeHost } from '../testHost';
import { ArchivePage } from './ArchivePage';

// How often each section card and each item's fields were drawn, by section id and item place.
const draws = vi.hoisted(() => new Map<string, number>());
const count = (key: string) => draws.set(key, (draws.get(key) ?? 0) + 1);

vi.mock('./SectionCard', async (importOriginal) => {
  const actual = await importOriginal<typeof import('./SectionCard')>();
  return {
    SectionCard: (props: Parameters<typeof actual.SectionCard>[0]) => {
      count(`card ${props.section.id}`);
      return actual.SectionCard(props);
    },
  };
});

vi.mock('./ItemEditor', async (importOriginal) => {
  const actual = await importOriginal<typeof import('./ItemEditor')>();
  return {
    ItemEditor: (props: Parameters<typeof actual.ItemEditor>[0]) => {
      count(`item ${props.sectionId}:${props.index}`);
      return actual.ItemEditor(props);
    },
  };
});

const section = (id: string, companies: string[]): ArchiveSection => ({
  id,
  type: 'experience',
  title: id,
  items: companies.map((company) => ({ company, title: '', highlights: [] })),
});

const archive: FileX = {
  schemaVersion: '1.0',
  profile: {
    name: '张三',
    gender: '',
    birthday: '',
    phone: '',
    email: '',
    city: '',
    politicalStatus: '',
    links: [],
  },
  sections: [section('a', ['甲', '乙', '丙']), section('b', ['丁', '戊'])],
  customSectionTypes: [],
};

/**
 * A core that applies item field edits and sends the whole archive back in a state event, as
 * parsed anew from the wire: nothing in it is the object the page holds.
 */
function coreSendingWholeArchive() {
  let current = archive;
  let seq = 1;
  let emit: (changes: unknown) => void = () => undefined;
  fakeHost({
    'app.state': () => ({ fileX: current, fileXPath: '档案', seq }),
    'archive.edit': ({ edit }) => {
      const { sectionId, index, field, value } = edit as Extract<
        ArchiveEdit,
        { kind: 'itemField' }
      >;
      const next = structuredClone(current);
      const items = next.sections.find((s) => s.id === sectionId)!.items as Record<
        string,
        unknown
      >[];
      items[index]![field] = value;
      current = next;
      seq += 1;
      emit({ seq, fileX: structuredClone(next) });
      return null;
    },
  });
  vi.spyOn(host, 'on').mockImplementation((type, listener) => {
    if (type === 'state') emit = listener as (changes: unknown) => void;
    return () => undefined;
  });
}

afterEach(() => {
  vi.restoreAllMocks();
  draws.clear();
});

describe('typing into the archive page', () => {
  it("draws again only the edited section's card and the edited item's fields", async () => {
    coreSendingWholeArchive();
    render(
      <AppStateProvider>
        <ArchivePage />
      </AppStateProvider>,
    );
    const field = await screen.findByDisplayValue('乙');
    draws.clear();

    await act(async () => {
      fireEvent.change(field, { target: { value: '乙方' } });
      await Promise.resolve();
    });

    expect(screen.getAllByText('乙方', { selector: '.item-title' })).toHaveLength(1);
    expect(Object.fromEntries(draws)).toEqual({ 'card a': 1, 'item a:1': 1 });
  });

  it("keeps each item's fields, and the profile's, in a form of their own", async () => {
    // The web engine's form tracking reads every field of the edited one's form, or every field
    // outside a form, on each keystroke: a form per group keeps a keystroke's cost flat.
    coreSendingWholeArchive();
    render(
      <AppStateProvider>
        <ArchivePage />
      </AppStateProvider>,
    );
    const itemField = await screen.findByDisplayValue('乙');
    const itemForm = itemField.closest('form');
    expect(itemForm?.classList.contains('item-block')).toBe(true);
    expect(screen.getByDisplayValue('甲').closest('form')).not.toBe(itemForm);
    expect(screen.getByDisplayValue('张三').closest('form')?.classList).toContain('profile-fields');
  });
});
