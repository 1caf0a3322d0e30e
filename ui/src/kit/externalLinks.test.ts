import { describe, expect, it, vi } from 'vitest';

import { externalLinkFor, installExternalLinks } from './externalLinks';
import type { LinkClick } from './externalLinks';

const plainClick: LinkClick = {
  button: 0,
  metaKey: false,
  altKey: false,
  ctrlKey: false,
  shiftKey: false,
  defaultPrevented: false,
  href: 'https://example.com/a',
  target: '_blank',
};

describe('externalLinkFor', () => {
  it.each<[string, Partial<LinkClick>, string | null]>([
    ['https link with target _blank', {}, 'https://example.com/a'],
    ['http link', { href: 'http://example.com/' }, 'http://example.com/'],
    ['mailto link', { href: 'mailto:me@example.com' }, 'mailto:me@example.com'],
    ['tel link', { href: 'tel:+8610123' }, 'tel:+8610123'],
    ['target _BLANK in capitals', { target: '_BLANK' }, 'https://example.com/a'],
    ['no target, Ctrl held', { target: null, ctrlKey: true }, 'https://example.com/a'],
    ['no target, Shift held', { target: null, shiftKey: true }, 'https://example.com/a'],
    ['no target, no modifier', { target: null }, null],
    ['target _self', { target: '_self' }, null],
    ['Meta held', { metaKey: true }, null],
    ['Alt held', { altKey: true }, null],
    ['middle button', { button: 1 }, null],
    ['already handled by the page', { defaultPrevented: true }, null],
    ['not on a link', { href: null }, null],
    ['page address', { href: 'kestrova://app/#/generate' }, null],
    ['javascript address', { href: 'javascript:alert(1)' }, null],
    ['file address', { href: 'file:///etc/passwd' }, null],
    ['ftp address', { href: 'ftp://example.com/' }, null],
    ['not an address', { href: 'nonsense' }, null],
  ])('%s', (_, change, expected) => {
    expect(externalLinkFor({ ...plainClick, ...change })).toBe(expected);
  });
});

describe('installExternalLinks', () => {
  it('hands qualifying clicks to the opener and leaves other clicks alone', () => {
    const open = vi.fn(() => Promise.resolve());
    const uninstall = installExternalLinks(open);
    document.body.innerHTML = `
      <a id="out" href="https://example.com/x?q=1" target="_blank"><span id="inner">link</span></a>
      <a id="same" href="#/generate">page</a>
      <a id="script" href="javascript:void(0)" target="_blank">script</a>
      <a id="data" href="data:text/html,<b>x</b>" target="_blank">data</a>
      <a id="broken" href="https://javascript:alert(1)" target="_blank">broken</a>
      <button id="plain">button</button>`;
    const click = (id: string) => {
      const event = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 });
      document.getElementById(id)!.dispatchEvent(event);
      return event.defaultPrevented;
    };

    expect(click('inner')).toBe(true);
    expect(click('same')).toBe(false);
    expect(click('plain')).toBe(false);
    // A new window to an address the opener refuses is not left to the web view either.
    expect(['script', 'data', 'broken'].map(click)).toEqual([true, true, true]);
    expect(open.mock.calls).toEqual([['https://example.com/x?q=1']]);

    uninstall();
    expect(click('inner')).toBe(false);
    document.body.innerHTML = '';
  });
});
