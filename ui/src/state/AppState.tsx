import { createContext, useContext, useEffect, useMemo, useState } from 'react';
import type { ReactNode } from 'react';

import type { CoreMirror, Host, StateChanges } from '../bridge';
import { appMethods, host as defaultHost } from '../bridge';
import { CatalogProvider } from './catalog';
import { EMPTY_CORE_MIRROR, applySnapshot, applyStateChanges } from './coreMirror';
import { applyThemeMode, readThemeMode, storeThemeMode } from './themeMode';
import type { ThemeMode } from './themeMode';

/** Members the page keeps itself, next to the mirror of the core's state. */
interface ViewState {
  themeMode: ThemeMode;
  setThemeMode: (mode: ThemeMode) => void;
}

/**
 * The mirror of the core's state with the page's own view state. Changes go to the core
 * through the bridge's own methods (`resumeApi.edit`, `agentApi.pushEvent`, …), and come back
 * as state events.
 */
export type AppState = CoreMirror & ViewState;

const AppStateContext = createContext<AppState | null>(null);

interface AppStateProviderProps {
  children: ReactNode;
  /** The core behind the bridge; tests pass a fake. */
  host?: Pick<Host, 'on' | 'call'>;
}

export function AppStateProvider({ children, host = defaultHost }: AppStateProviderProps) {
  const [mirror, setMirror] = useState<CoreMirror>(EMPTY_CORE_MIRROR);
  const [themeMode, setThemeModeState] = useState<ThemeMode>(() => readThemeMode());

  useEffect(() => {
    // Events that arrive before the snapshot wait for it: it may be older than they are.
    let waiting: StateChanges[] | null = [];
    const unsubscribe = host.on('state', (changes: StateChanges) => {
      if (waiting !== null) waiting.push(changes);
      else setMirror((current) => applyStateChanges(current, changes));
    });
    const takeSnapshot = (snapshot?: CoreMirror) => {
      const earlier = waiting ?? [];
      waiting = null;
      setMirror((current) => applySnapshot(current, snapshot, earlier));
    };
    // Without a host (a plain browser) the page keeps its empty mirror.
    appMethods(host)
      .state()
      .then(takeSnapshot, () => takeSnapshot());
    return unsubscribe;
  }, [host]);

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

  // The catalogue is asked for beside the snapshot, in the same first effects.
  return (
    <AppStateContext.Provider value={state}>
      <CatalogProvider host={host}>{children}</CatalogProvider>
    </AppStateContext.Provider>
  );
}

/** The app-wide state; only components below `AppStateProvider` may ask for it. */
export function useAppState(): AppState {
  const state = useContext(AppStateContext);
  if (state === null) throw new Error('useAppState outside provider');
  return state;
}
