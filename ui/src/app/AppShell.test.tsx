import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { HashRouter } from 'react-router-dom';
import { describe, expect, it } from 'vitest';

import { AppShell } from './AppShell';
import { AppStateProvider } from '../state/AppState';

const noHost = {
  on: () => () => undefined,
  call: () => Promise.reject(new Error('no host')),
};

function renderShellAt(hash: string) {
  window.location.hash = hash;
  return render(
    <HashRouter>
      <AppStateProvider host={noHost}>
        <AppShell />
      </AppStateProvider>
    </HashRouter>,
  );
}

const isActive = (name: string) => screen.getByRole('link', { name }).classList.contains('active');

describe('AppShell', () => {
  it.each([
    ['#/generate', '简历', '档案'],
    ['#/', '档案', '简历'],
  ])('at %s marks %s active and %s not', async (hash, active, inactive) => {
    const { container } = renderShellAt(hash);
    expect(isActive(active)).toBe(true);
    expect(isActive(inactive)).toBe(false);
    // The resume page loads on demand.
    await waitFor(() =>
      expect(
        container.querySelector(`section.${hash === '#/' ? 'archive' : 'resume'}-page`),
      ).not.toBeNull(),
    );
  });

  it('shows an empty page area at any other address, with no link active', () => {
    const { container } = renderShellAt('#/elsewhere');
    expect(container.querySelector('main.page-area')?.childElementCount).toBe(0);
    expect(isActive('档案')).toBe(false);
    expect(isActive('简历')).toBe(false);
  });

  it('applies the stored scheme and switches it with the colour-scheme button', () => {
    localStorage.setItem('kestrova-theme', 'dark');
    renderShellAt('#/');
    expect(document.documentElement.dataset['theme']).toBe('dark');
    fireEvent.click(screen.getByRole('button', { name: '切换日夜间' }));
    expect(localStorage.getItem('kestrova-theme')).toBe('light');
    expect(document.documentElement.dataset['theme']).toBe('light');
  });

  it('opens the help dialog and closes it by ×, backdrop and Escape, not by panel clicks', async () => {
    renderShellAt('#/');
    // The help panel loads on demand.
    const openHelp = () => {
      fireEvent.click(screen.getByRole('button', { name: '帮助' }));
      return screen.findByRole('dialog', { name: 'Kestrova 帮助' });
    };

    fireEvent.click(await openHelp());
    expect(screen.queryByRole('dialog')).not.toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '关闭' }));
    expect(screen.queryByRole('dialog')).toBeNull();

    fireEvent.click((await openHelp()).parentElement!);
    expect(screen.queryByRole('dialog')).toBeNull();

    await openHelp();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
