import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { AvatarImage } from './AvatarImage';
import { isCssColor } from './color';
import { renderInline } from './inline';
import { ResumeHeader } from './ResumeHeader';
import { ResumeSheet } from './ResumeSheet';
import { themeVariables } from './themeVariables';
import type { ResumeDocument } from '../bridge';
import { testCatalog } from '../testCatalog';

describe('isCssColor', () => {
  it.each([
    '#abc',
    '#AABBCC',
    ' #aabbcc80 ',
    'rgb(1, 2, 3)',
    'rgba(1,2,3,0.5)',
    'rgb(1 2 3 / 50%)',
    'hsl(120deg 50% 50%)',
    'hsla(120, 50%, 50%, .3)',
    'Red',
    'rebeccapurple',
    'transparent',
  ])('takes %s', (colour) => expect(isCssColor(colour)).toBe(true));

  it.each<unknown>([
    'url(https://example.com/x.png)',
    'red; background: url(x)',
    'rgb(1,2,3) url(x)',
    'var(--rv-accent)',
    'linear-gradient(red, blue)',
    'image-set("x.png" 1x)',
    'rgb(1,2)',
    '#ggg',
    '#abcde',
    'notacolour',
    '',
    12,
    null,
    { r: 1 },
  ])('refuses %s', (value) => expect(isCssColor(value)).toBe(false));
});

describe('untrusted values stay inert', () => {
  it('lets no colour that is none reach CSS: each falls back to its default', () => {
    const hostile = 'url(https://example.com/track.png)';
    const variables = themeVariables(
      {
        textColor: hostile,
        headingColor: 'red;background:url(x)',
        accentColor: hostile,
        blockColor: { x: 1 },
        backgroundColor: hostile,
      },
      testCatalog,
    ) as Record<string, string>;
    expect(variables['--rv-text']).toBe('#1a1a1a');
    expect(variables['--rv-heading']).toBe('#111111');
    expect(variables['--rv-accent']).toBe('#3a6ea5');
    expect(variables['--rv-block']).toBe('#e8eef5');
    expect(variables['--rv-bg']).toBe('#ffffff');
    expect(
      themeVariables({ backgroundColor: 'hsl(0 0% 98%)' }, testCatalog)['--rv-bg' as never],
    ).toBe('hsl(0 0% 98%)');

    const document: ResumeDocument = {
      id: 'r',
      content: { profile: {}, sections: [] },
      layout: { templateId: 'banner', sectionOrder: [] },
      theme: { backgroundColor: hostile, blockColor: hostile },
      meta: { createdAt: '', updatedAt: '' },
    };
    const { container } = render(<ResumeSheet document={document} pageIndex={0} groups={[]} />);
    expect(container.innerHTML).not.toContain('url(');
  });

  it.each([
    ['a web address', 'https://example.com/face.png', false],
    ['a page as data', 'data:text/html,<script>1</script>', false],
    ['a script address', 'javascript:alert(1)', false],
    ['a picture as data', 'data:image/jpeg;base64,YXZhdGFy', true],
  ])('shows an avatar that is %s: %s', (_, dataUrl, shown) => {
    const { container } = render(<AvatarImage dataUrl={dataUrl} theme={{}} />);
    expect(container.querySelector('img') !== null).toBe(shown);
  });

  it('draws only http, https, mailto and tel links as links, everything else as text', () => {
    const text =
      '**javascript:alert(1)** **data:text/html,<b>x</b>** **example.com** **mailto:a@b.cn** **https://a b**';
    const { container } = render(<p>{renderInline(text)}</p>);
    expect([...container.querySelectorAll('a')].map((a) => a.getAttribute('href'))).toEqual([
      'https://example.com',
      'mailto:a@b.cn',
    ]);
    expect(container.textContent).toBe(
      'javascript:alert(1) data:text/html,<b>x</b> example.com mailto:a@b.cn https://a b',
    );

    const profile = {
      links: [
        { label: '脚本', url: 'javascript:alert(1)' },
        { label: '主页', url: 'example.com' },
      ],
    };
    const document = {
      content: { profile, sections: [] },
      theme: {},
    } as unknown as ResumeDocument;
    const header = render(<ResumeHeader document={document} avatarPosition="right" />).container;
    expect([...header.querySelectorAll('a')].map((a) => a.textContent)).toEqual(['主页']);
    expect(header.querySelector('.rv-links')?.textContent).toBe('脚本主页');
  });
});
