import { createContext, useContext, useEffect, useMemo, useState } from 'react';
import type { ReactNode } from 'react';

import type {
  AgentEvent,
  CoreMirror,
  FileX,
  Host,
  LlmInput,
  ResumeDocument,
  ResumePatch,
  StateChanges,
  Theme,
} from '../bridge';
import {
  agentMethods,
  appMethods,
  archiveMethods,
  host as defaultHost,
  resumeMethods,
  settingsMethods,
} from '../bridge';
import { CatalogProvider } from './catalog';
import { EMPTY_CORE_MIRROR, applySnapshot, applyStateChanges } from './coreMirror';
import { applyThemeMode, readThemeMode, storeThemeMode } from './themeMode';
import type { ThemeMode } from './themeMode';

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
  /** The picture of the resume as the core holds it now (null removes it). */
  setResumeAvatar: (dataUrl: string | null) => Promise<void>;
  /** The resume page's "打开": the archive becomes current and the resume is rebuilt from it. */
  openArchiveForResume: (archive: FileX, name: string) => Promise<void>;
  /**
   * A new resume from `archive` with the editor theme; changes no state. Without a template,
   * the core's default template.
   */
  buildResumeFromFileX: (archive: FileX, templateId?: string) => Promise<ResumeDocument>;
  pushAgentEvent: (event: AgentEvent) => Promise<void>;
  clearAgentLog: () => Promise<void>;
  resetEditorTheme: () => Promise<void>;
  undoResume: () => Promise<void>;
  /** "撤销本次生成": the resume as before the latest agent run, in one step. */
  undoAgentRun: () => Promise<void>;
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
    appMethods(host)
      .state()
      .then(takeSnapshot, () => takeSnapshot());
    return unsubscribe;
  }, [host]);

  const operations = useMemo<CoreOperations>(() => {
    const archive = archiveMethods(host);
    const resume = resumeMethods(host);
    const agent = agentMethods(host);
    const settings = settingsMethods(host);
    // The operations resolve with nothing once the core has taken the change.
    const taken = async (reply: Promise<unknown>) => {
      await reply;
    };
    return {
      setFileX: (fileX, name) => taken(archive.set(fileX, name)),
      setLlm: (config) => taken(settings.setLlm(config)),
      setJd: (text) => taken(resume.setJd(text)),
      setTargetCompany: (text) => taken(resume.setTargetCompany(text)),
      setTargetRole: (text) => taken(resume.setTargetRole(text)),
      setResume: (document) => taken(resume.set(document)),
      patchResume: (patch) => taken(resume.patch(patch)),
      setResumeAvatar: (dataUrl) => taken(resume.setAvatar(dataUrl)),
      openArchiveForResume: (fileX, name) => taken(resume.openArchive(fileX, name)),
      buildResumeFromFileX: (fileX, templateId) => resume.buildFromArchive(fileX, templateId),
      pushAgentEvent: (event) => taken(agent.pushEvent(event)),
      clearAgentLog: () => taken(agent.clearLog()),
      resetEditorTheme: () => taken(resume.resetEditorTheme()),
      undoResume: () => taken(resume.undo()),
      undoAgentRun: () => taken(resume.undoRun()),
      clearVersionCache: () => taken(resume.clearVersions()),
      applyThemePreset: (theme) => taken(resume.applyThemePreset(theme)),
      replaceResumeDocument: (document) => taken(resume.replaceDocument(document)),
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
