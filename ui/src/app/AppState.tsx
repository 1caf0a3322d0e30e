import { createContext, useContext, useEffect, useMemo, useState } from 'react';
import type { ReactNode } from 'react';

import type { AgentEvent } from '../agent/types';
import type { FileX } from '../archive/types';
import type { ResumeDocument, ResumePatch, Theme } from '../resume/types';
import { host as defaultHost } from '../bridge';
import type { Host } from '../bridge';
import { EMPTY_CORE_MIRROR, applySnapshot, applyStateChanges } from './coreMirror';
import type { CoreMirror, StateChanges } from './coreMirror';
import { applyThemeMode, readThemeMode, storeThemeMode } from './themeMode';
import type { ThemeMode } from './themeMode';

/** New model settings from the page; without `apiKey` the stored key stays. */
export interface LlmInput {
  baseUrl: string;
  model: string;
  apiKey?: string;
}

/** The operations on the core's state; each resolves once the core has taken it. */
interface CoreOperations {
  /** `name` absent keeps `fileXPath`; a name or null replaces it. */
  setFileX: (archive: FileX | null, name?: string | null) => Promise<void>;
  setLlm: (config: LlmInput) => Promise<void>;
  setJd: (text: string) => Promise<void>;
  setTargetCompany: (text: string) => Promise<void>;
  setTargetRole: (text: string) => Promise<void>;
  setResume: (document: ResumeDocument | null) => Promise<void>;
  patchResume: (patch: ResumePatch) => Promise<void>;
  /** A new resume from `archive` with the editor theme; changes no state. */
  buildResumeFromFileX: (archive: FileX, templateId?: string) => Promise<ResumeDocument>;
  pushAgentEvent: (event: AgentEvent) => Promise<void>;
  clearAgentLog: () => Promise<void>;
  setEditorTheme: (theme: Theme) => Promise<void>;
  resetEditorTheme: () => Promise<void>;
  undoResume: () => Promise<void>;
  clearVersionCache: () => Promise<void>;
  /** A saved theme completed over the default theme, made the editor theme and applied. */
  applyThemePreset: (theme: Theme) => Promise<void>;
  /** The JSON editor's document replaces the resume; missing parts come from the current one. */
  replaceResumeDocument: (document: Record<string, unknown>) => Promise<void>;
}

/** Members the page keeps itself, next to the mirror of the core's state. */
interface ViewState {
  themeMode: ThemeMode;
  setThemeMode: (mode: ThemeMode) => void;
}

export type AppState = CoreMirror & CoreOperations & ViewState;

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
    host.call<CoreMirror>('app.state').then(takeSnapshot, () => takeSnapshot());
    return unsubscribe;
  }, [host]);

  const operations = useMemo<CoreOperations>(() => {
    const send = async (method: string, args?: Record<string, unknown>) => {
      await host.call(method, args);
    };
    return {
      setFileX: (archive, name) =>
        send('app.setFileX', name === undefined ? { archive } : { archive, name }),
      setLlm: (config) => send('app.setLlm', { ...config }),
      setJd: (text) => send('app.setJd', { text }),
      setTargetCompany: (text) => send('app.setTargetCompany', { text }),
      setTargetRole: (text) => send('app.setTargetRole', { text }),
      setResume: (document) => send('app.setResume', { document }),
      patchResume: (patch) => send('app.patchResume', { patch }),
      buildResumeFromFileX: (archive, templateId = 'classic') =>
        host.call<ResumeDocument>('app.buildResumeFromFileX', { archive, templateId }),
      pushAgentEvent: (event) => send('app.pushAgentEvent', { event }),
      clearAgentLog: () => send('app.clearAgentLog'),
      setEditorTheme: (theme) => send('app.setEditorTheme', { theme }),
      resetEditorTheme: () => send('app.resetEditorTheme'),
      undoResume: () => send('app.undoResume'),
      clearVersionCache: () => send('app.clearVersionCache'),
      applyThemePreset: (theme) => send('app.applyThemePreset', { theme }),
      replaceResumeDocument: (document) => send('app.replaceResumeDocument', { document }),
    };
  }, [host]);

  const state = useMemo<AppState>(
    () => ({
      ...mirror,
      ...operations,
      themeMode,
      setThemeMode(mode) {
        setThemeModeState(mode);
        storeThemeMode(mode);
        applyThemeMode(mode);
      },
    }),
    [mirror, operations, themeMode],
  );

  return <AppStateContext.Provider value={state}>{children}</AppStateContext.Provider>;
}

/** The app-wide state; only components below `AppStateProvider` may ask for it. */
export function useAppState(): AppState {
  const state = useContext(AppStateContext);
  if (state === null) throw new Error('useAppState outside provider');
  return state;
}
