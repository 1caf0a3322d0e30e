import { createContext, useContext, useEffect, useMemo, useState } from 'react';
import type { ReactNode } from 'react';

import { host } from '../bridge';
import type { Host } from '../bridge';
import { EMPTY_CORE_MIRROR, mergeStateChanges } from './coreMirror';
import type { CoreMirror } from './coreMirror';
import { applyThemeMode, readThemeMode, storeThemeMode } from './themeMode';
import type { ThemeMode } from './themeMode';

/** Members the page keeps itself, next to the mirror of the core's state. */
interface ViewState {
  themeMode: ThemeMode;
  setThemeMode: (mode: ThemeMode) => void;
}

export type AppState = CoreMirror & ViewState;

const AppStateContext = createContext<AppState | null>(null);

interface AppStateProviderProps {
  children: ReactNode;
  /** The source of the core's state events; tests pass a fake. */
  events?: Pick<Host, 'on'>;
}

export function AppStateProvider({ children, events = host }: AppStateProviderProps) {
  const [mirror, setMirror] = useState<CoreMirror>(EMPTY_CORE_MIRROR);
  const [themeMode, setThemeModeState] = useState<ThemeMode>(() => readThemeMode());

  useEffect(
    () =>
      events.on('state', (changes) => setMirror((current) => mergeStateChanges(current, changes))),
    [events],
  );

  const state = useMemo<AppState>(
    () => ({
      ...mirror,
      themeMode,
      setThemeMode(mode) {
        setThemeModeState(mode);
        storeThemeMode(mode);
        applyThemeMode(mode);
      },
    }),
    [mirror, themeMode],
  );

  return <AppStateContext.Provider value={state}>{children}</AppStateContext.Provider>;
}

/** The app-wide state; only components below `AppStateProvider` may ask for it. */
export function useAppState(): AppState {
  const state = useContext(AppStateContext);
  if (state === null) throw new Error('useAppState outside provider');
  return state;
}
