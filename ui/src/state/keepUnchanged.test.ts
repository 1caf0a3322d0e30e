import { describe, expect, it } from 'vitest';

import { applyStateChanges, EMPTY_CORE_MIRROR } from './coreMirror';
import { keepUnchanged } from './keepUnchanged';

const section = (id: string, items: Record<string, unknown>[]) => ({
  id,
  type: 'experience',
  title: id,
  items,
});

/** A fresh copy, as a document parsed again from the core's event is. */
const copy = <T>(value: T): T => JSON.parse(JSON.stringify(value)) as T;

describe('keepUnchanged', () => {
  const before = {
    sections: [section('a', [{ company: '甲' }, { company: '乙' }]), section('b', [{ c: 1 }])],
    theme: { bodySize: 11 },
  };

  it('returns the earlier document itself when the new one deep-equals it', () => {
    expect(keepUnchanged(before, copy(before))).toBe(before);
  });

  it('keeps every part an edit did not touch, and takes the touched path new', () => {
    const next = copy(before);
    next.sections[0]!.items[1] = { company: '丙' };
    const kept = keepUnchanged(before, next);
    expect(kept).toEqual(next);
    expect(kept).not.toBe(before);
    expect(kept.theme).toBe(before.theme);
    expect(kept.sections[1]).toBe(before.sections[1]);
    expect(kept.sections[0]).not.toBe(before.sections[0]);
    expect(kept.sections[0]!.items[0]).toBe(before.sections[0]!.items[0]);
    expect(kept.sections[0]!.items[1]).toEqual({ company: '丙' });
  });

  it('pairs list entries by id, so moved sections keep their identity', () => {
    const next = copy({ ...before, sections: [before.sections[1], before.sections[0]] });
    const kept = keepUnchanged(before, next);
    expect(kept.sections[0]).toBe(before.sections[1]);
    expect(kept.sections[1]).toBe(before.sections[0]);
    expect(kept.sections).not.toBe(before.sections);
  });

  it.each([
    // Member order is shown by the JSON editor: a reordered object is a new one.
    ['members in another order', { b: 1, a: 2 }, { a: 2, b: 1 }],
    ['a member more', { a: 1 }, { a: 1, b: undefined }],
    ['a list that grew', [1], [1, 1]],
    ['a list in place of an object', { 0: 1 }, [1]],
    ['text in place of a number', { a: 1 }, { a: '1' }],
  ])('takes the new value whole for %s', (_, previous, next) => {
    expect(keepUnchanged(previous, next)).toBe(next);
  });

  it('never gives one earlier entry to two places, even under a repeated id', () => {
    const earlier = [{ id: 'x', n: 1 }];
    const kept = keepUnchanged(earlier, [
      { id: 'x', n: 1 },
      { id: 'x', n: 1 },
    ]);
    expect(kept[0]).toBe(earlier[0]);
    expect(kept[1]).not.toBe(earlier[0]);
  });
});

describe('the mirror keeps unchanged parts of a document sent again whole', () => {
  it('reuses the sections and items a state event did not change', () => {
    const fileX = { profile: { name: '张三' }, sections: [section('a', [{ company: '甲' }])] };
    const mirror = applyStateChanges(EMPTY_CORE_MIRROR, { seq: 1, fileX: fileX as never });
    const next = copy(fileX);
    next.profile.name = '李四';
    const after = applyStateChanges(mirror, { seq: 2, fileX: next as never });
    expect(after.fileX?.profile).toEqual({ name: '李四' });
    expect(after.fileX?.sections).toBe(mirror.fileX?.sections);
    // An event that repeats what the mirror holds changes nothing a view reads.
    const again = applyStateChanges(after, { seq: 3, fileX: copy(next) as never });
    expect(again.fileX).toBe(after.fileX);
  });
});
