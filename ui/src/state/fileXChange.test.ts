import { describe, expect, it } from 'vitest';

import type { CoreMirror, FileX, FileXChange } from '../bridge';
import { EMPTY_CORE_MIRROR, applySnapshot, applyStateChanges } from './coreMirror';

const META = { createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-07-21T08:30:00.000Z' };

function archive(): FileX {
  return {
    schemaVersion: '1.0',
    meta: { createdAt: META.createdAt, updatedAt: '2026-01-01T00:00:00.000Z' },
    profile: {
      name: '林晓雯',
      gender: '',
      birthday: '',
      phone: '',
      email: '',
      city: '',
      politicalStatus: '',
      links: [{ label: '主页', url: 'https://example.com' }],
    },
    sections: [
      {
        id: 'exp',
        type: 'experience',
        title: '工作经历',
        items: [{ company: '甲', highlights: ['a'] }, { company: '乙' }],
      },
      { id: 'sum', type: 'summary', title: '个人总结', items: [{ content: '总结' }] },
    ],
    customSectionTypes: [],
  };
}

function mirrorOf(fileX: FileX): CoreMirror {
  return { ...EMPTY_CORE_MIRROR, fileX, seq: 1 };
}

// Each change: the archive it should give, and the parts that must stay the very same objects.
const cases: {
  name: string;
  change: FileXChange;
  expected: (before: FileX) => FileX;
  kept: (fileX: FileX) => unknown[];
}[] = [
  {
    name: 'one item: its neighbours, its section title and the other sections stay',
    change: {
      part: 'item',
      sectionId: 'exp',
      index: 1,
      item: { company: '乙方' },
      meta: META,
    },
    expected: (before) => {
      const after = structuredClone(before);
      after.sections[0]!.items[1] = { company: '乙方' };
      return { ...after, meta: META };
    },
    kept: (fileX) => [fileX.profile, fileX.sections[0]?.items[0], fileX.sections[1]],
  },
  {
    name: 'an item whose list is retyped keeps the members that did not change',
    change: {
      part: 'item',
      sectionId: 'exp',
      index: 0,
      item: { company: '甲', highlights: ['a', ''] },
      meta: META,
    },
    expected: (before) => {
      const after = structuredClone(before);
      after.sections[0]!.items[0] = { company: '甲', highlights: ['a', ''] };
      return { ...after, meta: META };
    },
    kept: (fileX) => [fileX.profile, fileX.sections[0]?.items[1], fileX.sections[1]],
  },
  {
    name: 'a section title: its items and the other sections stay',
    change: { part: 'sectionTitle', sectionId: 'sum', title: '自我评价', meta: META },
    expected: (before) => {
      const after = structuredClone(before);
      after.sections[1]!.title = '自我评价';
      return { ...after, meta: META };
    },
    kept: (fileX) => [fileX.profile, fileX.sections[0], fileX.sections[1]?.items],
  },
  {
    name: 'the profile: its unchanged links and every section stay',
    change: { part: 'profile', profile: { ...archive().profile, city: '上海' }, meta: META },
    expected: (before) => ({ ...before, profile: { ...before.profile, city: '上海' }, meta: META }),
    kept: (fileX) => [fileX.profile.links, fileX.sections],
  },
];

describe('an archive edit of one part (fileXChange)', () => {
  it.each(cases)('$name', ({ change, expected, kept }) => {
    const before = archive();
    const mirror = mirrorOf(before);

    const next = applyStateChanges(mirror, { seq: 2, dirty: true, fileXChange: change });

    expect(next.fileX).toEqual(expected(archive()));
    // Member order is part of the document: the JSON the core holds has the same order.
    expect(JSON.stringify(next.fileX)).toBe(JSON.stringify(expected(archive())));
    expect(next.dirty).toBe(true);
    expect(next.fileX).not.toBe(before);
    const keptParts = kept(next.fileX!);
    kept(before).forEach((part, index) => expect(keptParts[index]).toBe(part));
  });

  it('is dropped when not newer than the mirror, and laid over the snapshot when newer', () => {
    const change: FileXChange = {
      part: 'sectionTitle',
      sectionId: 'exp',
      title: '经历',
      meta: META,
    };
    const mirror = mirrorOf(archive());
    expect(applyStateChanges(mirror, { seq: 1, fileXChange: change })).toBe(mirror);

    const snapshot = { ...mirrorOf(archive()), seq: 5 };
    const earlier = [
      { seq: 5, fileXChange: { ...change, title: '旧' } },
      { seq: 6, fileXChange: change },
    ];
    const started = applySnapshot(EMPTY_CORE_MIRROR, snapshot, earlier);
    expect(started.seq).toBe(6);
    expect(started.fileX?.sections[0]?.title).toBe('经历');
  });
});
