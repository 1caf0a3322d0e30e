import { act, render, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { describe, expect, it } from 'vitest';

import type { Host, HostListener } from '../bridge';
import { AppStateProvider, useAppState } from './AppState';
import { EMPTY_CORE_MIRROR, applyStateChanges, mergeStateChanges } from './coreMirror';

/** A core behind the bridge that the test drives by hand: it fires state events and records calls. */
function fakeHost(snapshot: Record<string, unknown> | null = null) {
  const stateListeners = new Set<HostListener<'state'>>();
  const calls: [string, unknown][] = [];
  const events: Pick<Host, 'on' | 'call'> = {
    on: (type, listener) => {
      if (type !== 'state') return () => undefined;
      stateListeners.add(listener as HostListener<'state'>);
      return () => stateListeners.delete(listener as HostListener<'state'>);
    },
    call: <T,>(method: string, args?: Record<string, unknown>) => {
      calls.push([method, args]);
      if (method === 'app.state') {
        return snapshot === null
          ? Promise.reject(new Error('no host'))
          : Promise.resolve(snapshot as T);
      }
      return Promise.resolve(null as T);
    },
  };
  const emitState = (changes: Record<string, unknown>) =>
    act(() => stateListeners.forEach((listener) => listener(changes)));
  return { events, emitState, calls, listenerCount: () => stateListeners.size };
}

function renderAppState(events = fakeHost().events) {
  const wrapper = ({ children }: { children: ReactNode }) => (
    <AppStateProvider host={events}>{children}</AppStateProvider>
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
    const mirror = { jd: 'a', targetRole: 'r', resume: {} as unknown };
    expect(mergeStateChanges(mirror, { jd: 'b', resume: null })).toEqual({
      jd: 'b',
      targetRole: 'r',
      resume: null,
    });
    expect(mergeStateChanges(mirror, { jd: 'a' })).toBe(mirror);
    expect(mergeStateChanges(mirror, {})).toBe(mirror);
    expect(mirror).toEqual({ jd: 'a', targetRole: 'r', resume: {} });
  });

  it('starts from the core snapshot, applies state events, and stops listening on unmount', async () => {
    const llm = { baseUrl: 'https://api.deepseek.com', model: 'deepseek-chat', hasApiKey: false };
    const fake = fakeHost({ fileX: null, fileXPath: null, llm });
    const { result, unmount } = renderAppState(fake.events);
    await act(() => Promise.resolve());
    expect(result.current.llm).toEqual(llm);

    fake.emitState({ fileXPath: '简历A' });
    fake.emitState({ llm: { ...llm, model: 'qwen' } });
    expect(result.current.fileXPath).toBe('简历A');
    expect(result.current.llm.model).toBe('qwen');
    expect(result.current.themeMode).toBe('light');
    unmount();
    expect(fake.listenerCount()).toBe(0);
  });

  it('appends log entries, takes a cleared log whole, and never lays an older change over a newer', () => {
    const first = { type: 'status' as const, phase: 'note' as const, message: '一' };
    const second = { type: 'assistant' as const, message: '二' };
    let mirror = applyStateChanges(EMPTY_CORE_MIRROR, { seq: 1, agentLogAppended: [first] });
    mirror = applyStateChanges(mirror, { seq: 2, agentLogAppended: [second], jd: '新' });
    expect(mirror.agentLog).toEqual([first, second]);
    expect(mirror).toMatchObject({ jd: '新', seq: 2 });

    expect(applyStateChanges(mirror, { seq: 2, jd: '旧' })).toBe(mirror);
    expect(applyStateChanges(mirror, { seq: 1, agentLogAppended: [first] })).toBe(mirror);
    expect(applyStateChanges(mirror, { seq: 3, agentLog: [] }).agentLog).toEqual([]);
  });

  it('lays the events that came before the snapshot over it only when they are newer', async () => {
    let answerSnapshot!: (snapshot: unknown) => void;
    const listeners = new Set<HostListener<'state'>>();
    const events: Pick<Host, 'on' | 'call'> = {
      on: (type, listener) => {
        if (type === 'state') listeners.add(listener as HostListener<'state'>);
        return () => undefined;
      },
      call: <T,>(method: string) =>
        method === 'app.state'
          ? new Promise<T>((resolve) => (answerSnapshot = resolve as (value: unknown) => void))
          : Promise.resolve(null as T),
    };
    const { result } = renderAppState(events);
    const emit = (changes: Record<string, unknown>) =>
      act(() => listeners.forEach((listener) => listener(changes)));
    emit({ seq: 4, jd: '第四版' }); // older than the snapshot
    emit({ seq: 6, agentLogAppended: [{ type: 'status', phase: 'note', message: '之后' }] });
    expect(result.current.jd).toBe('');

    answerSnapshot({ seq: 5, jd: '第五版', agentLog: [{ type: 'user', message: '之前' }] });
    await act(() => Promise.resolve());
    expect(result.current.jd).toBe('第五版');
    expect(result.current.agentLog.map((event) => event.type)).toEqual(['user', 'status']);
    expect(result.current.seq).toBe(6);
  });
});
