import { act } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { renderWithCatalog } from '../testCatalog';

import { deferred, fakeHost } from '../testHost';
import { AvatarImage } from './AvatarImage';
import type { Theme } from '../bridge';

afterEach(() => vi.restoreAllMocks());

/** An avatar over a host whose toning jobs the test finishes by hand, in any order. */
function renderAvatar(dataUrl: string, theme: Theme) {
  const jobs: ReturnType<typeof deferred<string>>[] = [];
  const core = fakeHost({
    'host.duotone': () => {
      const job = deferred<string>();
      jobs.push(job);
      return job.promise;
    },
  });
  const view = renderWithCatalog(<AvatarImage dataUrl={dataUrl} theme={theme} />);
  const shown = () => view.container.querySelector('img')?.getAttribute('src');
  // Settles a job and lets the component's handlers, registered before ours, run first.
  const settle = (index: number, outcome: 'resolve' | 'reject', url = '') =>
    act(async () => {
      const job = jobs[index]!;
      if (outcome === 'resolve') job.resolve(url);
      else job.reject(new Error('image load failed'));
      await job.promise.catch(() => undefined);
    });
  const finish = (index: number, url: string) => settle(index, 'resolve', url);
  const fail = (index: number) => settle(index, 'reject');
  const rerender = (nextUrl: string, nextTheme: Theme) =>
    view.rerender(<AvatarImage dataUrl={nextUrl} theme={nextTheme} />);
  return { core, shown, finish, fail, rerender };
}

const ON = { avatarDuotone: true };

describe('AvatarImage', () => {
  it('draws nothing without a picture and the picture as it is without toning', () => {
    expect(renderAvatar('', ON).shown()).toBeUndefined();
    const plain = renderAvatar('data:image/plain', { avatarDuotone: false });
    expect(plain.shown()).toBe('data:image/plain');
    expect(plain.core.argsOf('host.duotone')).toEqual([]);
  });

  it('discards results that arrive after the picture or a colour changed', async () => {
    const avatar = renderAvatar('data:image/a', ON);
    expect(avatar.shown()).toBe('data:image/a');

    avatar.rerender('data:image/b', ON);
    await avatar.finish(0, 'toned:a');
    expect(avatar.shown()).toBe('data:image/b');
    await avatar.finish(1, 'toned:b');
    expect(avatar.shown()).toBe('toned:b');

    const lighter = { ...ON, avatarHighlight: '#ffffff' };
    avatar.rerender('data:image/b', lighter);
    avatar.rerender('data:image/b', { ...lighter, avatarShadow: '#000000' });
    await avatar.finish(2, 'toned:b-lighter');
    // Until the newest colours are ready the last toned picture stays.
    expect(avatar.shown()).toBe('toned:b');
    await avatar.finish(3, 'toned:b-lighter-darker');
    expect(avatar.shown()).toBe('toned:b-lighter-darker');

    expect(avatar.core.argsOf('host.duotone')).toEqual([
      { source: 'data:image/a', highlight: '#d9e6f4', shadow: '#3a6ea5' },
      { source: 'data:image/b', highlight: '#d9e6f4', shadow: '#3a6ea5' },
      { source: 'data:image/b', highlight: '#ffffff', shadow: '#3a6ea5' },
      { source: 'data:image/b', highlight: '#ffffff', shadow: '#000000' },
    ]);
  });

  it('shows the untoned picture at once when toning goes off, and again after it comes back on', async () => {
    const avatar = renderAvatar('data:image/a', ON);
    await avatar.finish(0, 'toned:a');
    expect(avatar.shown()).toBe('toned:a');

    avatar.rerender('data:image/a', { avatarDuotone: false });
    expect(avatar.shown()).toBe('data:image/a');
    avatar.rerender('data:image/a', ON);
    expect(avatar.shown()).toBe('data:image/a');

    await avatar.fail(1);
    expect(avatar.shown()).toBe('data:image/a');
  });

  it('keeps the last toned picture when toning a new picture fails', async () => {
    const avatar = renderAvatar('data:image/a', ON);
    await avatar.finish(0, 'toned:a');
    avatar.rerender('data:image/b', ON);
    await avatar.fail(1);
    expect(avatar.shown()).toBe('toned:a');
  });
});
