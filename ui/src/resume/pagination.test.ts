import { describe, expect, it } from 'vitest';

import {
  contentHeight,
  mergeBlocksIntoGroups,
  packPages,
  planPages,
  splitIntoBlocks,
} from './pagination';
import type { ResumeSection } from '../bridge';

function section(id: string, type: string, itemCount: number): ResumeSection {
  const items = Array.from({ length: itemCount }, (_, index) => ({ name: `${id}${index}` }));
  return { id, type, title: id, visible: true, items };
}

describe('packPages', () => {
  it.each([
    // [case, heights, first offset, later offset, capacity, plan]
    ['empty input gives one empty page', [], 0, 0, 100, [[]]],
    ['a block that exactly fills the space stays', [60, 40], 0, 0, 100, [[0, 1]]],
    ['one pixel more moves the block on', [60, 41], 0, 0, 100, [[0], [1]]],
    ['an oversize block stands alone', [30, 250, 30], 0, 0, 100, [[0], [1], [2]]],
    ['a first block taller than the room below the header stays', [90, 10], 50, 0, 100, [[0], [1]]],
    ['later pages start at the later offset', [50, 50, 30, 30], 20, 40, 100, [[0], [1], [2, 3]]],
    ['heights below 1 count as 1', [0, -5, 0.2, 97], 0, 0, 100, [[0, 1, 2, 3]]],
    ['heights below 1 still take room', [0, 0, 0, 98], 0, 0, 100, [[0, 1, 2], [3]]],
  ])('%s', (_, heights, first, later, capacity, plan) => {
    expect(packPages(heights, first, later, capacity)).toEqual(plan);
  });
});

describe('splitIntoBlocks', () => {
  it('keys whole, per-item and empty blocks by section id', () => {
    const blocks = splitIntoBlocks([
      section('exp', 'experience', 2),
      section('sk', 'skill', 3),
      section('lang', 'language', 1),
      section('hob', 'interest', 2),
      section('aw', 'award', 0),
      section('cert', 'certificate', 1),
    ]);
    expect(blocks.map((block) => [block.key, block.items.length])).toEqual([
      ['exp-0', 1],
      ['exp-1', 1],
      ['sk', 3],
      ['lang', 1],
      ['hob', 2],
      ['aw-empty', 0],
      ['cert-0', 1],
    ]);
  });
});

describe('mergeBlocksIntoGroups', () => {
  it('joins consecutive blocks of one section and copies their items', () => {
    const experience = section('exp', 'experience', 3);
    const blocks = splitIntoBlocks([experience, section('sk', 'skill', 1)]);
    const groups = mergeBlocksIntoGroups([blocks[1]!, blocks[2]!, blocks[3]!]);
    expect(groups.map((group) => [group.section.id, group.items])).toEqual([
      ['exp', [{ name: 'exp1' }, { name: 'exp2' }]],
      ['sk', [{ name: 'sk0' }]],
    ]);
    expect(experience.items).toHaveLength(3);
  });
});

describe('planPages', () => {
  const exp = section('exp', 'experience', 2);
  const skill = section('sk', 'skill', 1);
  const all = splitIntoBlocks([exp, skill]);
  const main = splitIntoBlocks([exp]);

  it('reserves the header on every page of a side-column template', () => {
    const blockHeights = new Map([
      ['exp-0', 500],
      ['exp-1', 500],
      ['sk', 900],
    ]);
    const plan = planPages(true, all, main, { capacity: 1000, headerHeight: 300, blockHeights });
    expect(plan).toEqual([[0], [1]]);
  });

  it('counts an unmeasured main block as 40 px and an absent header as nothing', () => {
    const plan = planPages(true, all, main, {
      capacity: 80,
      headerHeight: 0,
      blockHeights: new Map(),
    });
    expect(plan).toEqual([[0, 1]]);
  });

  it('packs all blocks below a first-page header in the other templates', () => {
    const blockHeights = new Map([
      ['exp-0', 300],
      ['exp-1', 300],
      ['sk', 400],
    ]);
    const plan = planPages(false, all, all, { capacity: 1000, headerHeight: 300, blockHeights });
    expect(plan).toEqual([[0, 1], [2]]);
  });
});

describe('contentHeight', () => {
  it('adds the header and every packed block, as the packing counts them', () => {
    const exp = section('exp', 'experience', 2);
    const all = splitIntoBlocks([exp]);
    const measurement = {
      capacity: 1000,
      headerHeight: 100,
      blockHeights: new Map([
        ['exp-0', 0.2],
        ['exp-1', 899],
      ]),
    };
    expect(contentHeight(false, all, all, measurement)).toBe(1000);
    expect(planPages(false, all, all, measurement)).toEqual([[0, 1]]);
    measurement.blockHeights.set('exp-1', 900);
    expect(contentHeight(false, all, all, measurement)).toBe(1001);
    expect(planPages(false, all, all, measurement)).toHaveLength(2);
  });
});
