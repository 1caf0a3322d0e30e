import { act, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import type { Catalog } from '../bridge';
import { testCatalog } from '../testCatalog';
import { deferred, fakeHost } from '../testHost';
import { AppStateProvider } from './AppState';
import { useCatalog } from './catalog';

afterEach(() => vi.restoreAllMocks());

function Templates() {
  const catalog = useCatalog();
  return <p>{catalog === null ? '未到' : catalog.templates.map((t) => t.name).join(' ')}</p>;
}

describe('CatalogProvider', () => {
  it('asks for the catalogue beside the snapshot, once, and draws the first frame without it', async () => {
    const catalog = deferred<Catalog>();
    const snapshot = deferred<Record<string, unknown>>();
    const core = fakeHost({
      'app.state': () => snapshot.promise,
      'app.catalog': () => catalog.promise,
    });
    const view = render(
      <AppStateProvider>
        <Templates />
      </AppStateProvider>,
    );
    // Both requests are out before either answers; nothing waits for the catalogue.
    expect(core.calls.map(([method]) => method).sort()).toEqual(['app.catalog', 'app.state']);
    expect(screen.getByText('未到')).toBeTruthy();

    catalog.resolve(testCatalog);
    await act(() => catalog.promise);
    expect(screen.getByText('单栏 左轨 双栏 上轨')).toBeTruthy();
    snapshot.resolve({});
    await act(() => snapshot.promise);
    view.rerender(
      <AppStateProvider>
        <Templates />
      </AppStateProvider>,
    );
    expect(core.argsOf('app.catalog')).toHaveLength(1);
  });

  it('leaves the parts that need it away when the host cannot answer', async () => {
    fakeHost({
      'app.state': () => ({}),
      'app.catalog': () => {
        throw new Error('未知的请求：app.catalog');
      },
    });
    render(
      <AppStateProvider>
        <Templates />
      </AppStateProvider>,
    );
    await act(() => Promise.resolve());
    expect(screen.getByText('未到')).toBeTruthy();
  });
});
