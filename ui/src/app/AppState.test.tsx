import { act, render, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { describe, expect, it } from 'vitest';

import type { Host, HostListener } from '../bridge';
import { AppStateProvider, useAppState } from './AppState';
import { mergeStateChanges } from './coreMirror';
import type { CoreMirror } from './coreMirror';

/** A source of host events that the test fires by hand. */
function fakeEvents() {
  const stateListeners = new Set<HostListener<'state'>>();
  const events: Pick<Host, 'on'> = {
    on: (type, listener) => {
      if (type !== 'state') return () => undefined;
      stateListeners.add(listener as HostListener<'state'>);
      return () => stateListeners.delete(listener as HostListener<'state'>);
    },
  };
  const emitState = (changes: Record<string, unknown>) =>
    act(() => stateListeners.forEach((listener) => listener(changes)));
  return { events, emitState, listenerCount: () => stateListeners.size };
}

function renderAppState(events = fakeEvents().events) {
  const wrapper = ({ children }: { children: ReactNode }) => (
    <AppStateProvider events={events}>{children}</AppStateProvider>
  );
  return renderHook(() => useAppState(), { wrapper });
}

describe('useAppState', () => {
  it('throws outside the provider', () => {
    function Orphan() {
      useAppState();
      return null;
    }
    expect(() => render(<Orphan />)).toThrow(new Error('useAppState outside provider'));
  });
});

describe('themeMode', () => {
  it.each([
    ['dark', 'dark'],
    ['light', 'light'],
    ['DARK', 'light'],
    ['dark ', 'light'],
    ['garbage', 'light'],
    [null, 'light'],
  ])('starts from stored %j as %s', (stored, expected) => {
    if (stored !== null) localStorage.setItem('kestrova-theme', stored);
    expect(renderAppState().result.current.themeMode).toBe(expected);
  });

  it('setThemeMode stores the mode and sets data-theme at once', () => {
    const { result } = renderAppState();
    act(() => result.current.setThemeMode('dark'));
    expect(result.current.themeMode).toBe('dark');
    expect(localStorage.getItem('kestrova-theme')).toBe('dark');
    expect(document.documentElement.dataset['theme']).toBe('dark');
    act(() => result.current.setThemeMode('light'));
    expect(localStorage.getItem('kestrova-theme')).toBe('light');
    expect(document.documentElement.dataset['theme']).toBe('light');
  });
});

describe('core mirror', () => {
  it('merges changed members over the mirror and keeps it when nothing changed', () => {
    const mirror: CoreMirror = { jd: 'a', targetRole: 'r' };
    expect(mergeStateChanges(mirror, { jd: 'b', resume: null })).toEqual({
      jd: 'b',
      targetRole: 'r',
      resume: null,
    });
    expect(mergeStateChanges(mirror, { jd: 'a' })).toBe(mirror);
    expect(mergeStateChanges(mirror, {})).toBe(mirror);
    expect(mirror).toEqual({ jd: 'a', targetRole: 'r' });
  });

  it('applies state events from the host and stops listening on unmount', () => {
    const fake = fakeEvents();
    const { result, unmount } = renderAppState(fake.events);
    fake.emitState({ jd: 'first', targetCompany: 'c' });
    fake.emitState({ jd: 'second' });
    expect(result.current['jd']).toBe('second');
    expect(result.current['targetCompany']).toBe('c');
    expect(result.current.themeMode).toBe('light');
    unmount();
    expect(fake.listenerCount()).toBe(0);
  });
});
