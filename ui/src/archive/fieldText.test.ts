import { describe, expect, it } from 'vitest';

import { testCatalog } from '../testCatalog';
import { itemTitleOf } from './fieldText';

// The naming member of each kind is the core's (the catalogue's titleField).
describe('itemTitleOf', () => {
  it.each([
    ['education', { school: '清华大学', degree: '本科' }, '清华大学'],
    ['experience', { company: ' 某科技公司 ', title: '工程师' }, '某科技公司'],
    ['project', { name: '简历助手' }, '简历助手'],
    ['certificate', { name: 'CET-6' }, 'CET-6'],
    ['publication', { title: '论文' }, '论文'],
    ['custom', { leftBold: '志愿者' }, '志愿者'],
    ['summary', { content: '第一行\n第二行' }, '第一行'],
    ['education', { school: 42 }, '42'],
    ['education', { degree: '本科' }, ''],
    ['education', 'not an item', ''],
    ['unknown-kind', { name: '名称' }, ''],
  ])('%s %j → %j', (kind, item, expected) => {
    expect(itemTitleOf(kind, item, testCatalog.sectionKinds)).toBe(expected);
  });
});
