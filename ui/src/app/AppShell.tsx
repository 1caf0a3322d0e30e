import { memo, useCallback, useEffect, useState } from 'react';
import { NavLink, Route, Routes, useNavigate } from 'react-router-dom';

import { useExportRequests } from '../resume/useExportRequests';
import { host, hostApi } from '../bridge';
import { ResumePage } from '../resume/ResumePage';
import { ResumeAgentPanel } from '../agent/ResumeAgentPanel';
import { useAppState } from '../state/AppState';
import { HelpDialog } from './HelpDialog';
import { HelpPanelContext } from '../kit/helpPanel';
import { HelpIcon, MoonIcon, SunIcon } from '../kit/icons';
import { useDesktopOpenRequests } from '../state/openFileRequests';
import { ArchivePageView, ResumePageView } from './pageBoundaries';
import { applyThemeMode } from '../state/themeMode';

/**
 * The links to the two pages. Drawn again only when the address changes, not with every change
 * of the core's state: the router looks up the document's <base> for each link it draws, a
 * search through the whole page that grows with a long archive's fields.
 */
const PageLinks = memo(function PageLinks() {
  return (
    <>
      <NavLink to="/" end className="nav-link">
        档案
      </NavLink>
      <NavLink to="/generate" className="nav-link">
        简历
      </NavLink>
    </>
  );
});

/** The frame around both pages: navigation bar, page area and the help dialog. */
export function AppShell() {
  const { themeMode, setThemeMode } = useAppState();
  const [helpOpen, setHelpOpen] = useState(false);
  const openHelp = useCallback(() => setHelpOpen(true), []);

  useEffect(() => {
    applyThemeMode(themeMode);
    // The dialogs still open; nothing on the page depends on them.
    hostApi.setColorScheme(themeMode).catch((error: unknown) => console.error(error));
  }, [themeMode]);
  useExportRequests();
  useDesktopOpenRequests();
  // Closing the window with an unnamed archive the user wants saved: the archive page shows
  // its naming card.
  const navigate = useNavigate();
  const [nameRequested, setNameRequested] = useState(false);
  useEffect(
    () =>
      host.on('nameArchive', () => {
        setNameRequested(true);
        void navigate('/');
      }),
    [navigate],
  );

  return (
    <HelpPanelContext.Provider value={openHelp}>
      <nav className="nav-bar app-nav">
        <span className="brand">
          <img src="/brand.svg" alt="" width={22} height={22} />
          <span className="brand-name">Kestrova</span>
        </span>
        <PageLinks />
        <span className="nav-gap" />
        <button
          type="button"
          className="icon-button"
          aria-label="帮助"
          title="帮助"
          onClick={openHelp}
        >
          <HelpIcon />
        </button>
        <button
          type="button"
          className="icon-button"
          aria-label="切换日夜间"
          title="日夜间"
          onClick={() => setThemeMode(themeMode === 'light' ? 'dark' : 'light')}
        >
          {themeMode === 'light' ? <MoonIcon /> : <SunIcon />}
        </button>
      </nav>
      <main className="page-area app-main">
        <Routes>
          <Route
            path="/"
            element={
              <ArchivePageView
                nameRequested={nameRequested}
                onNameRequestAnswered={() => setNameRequested(false)}
              />
            }
          />
          <Route
            path="/generate"
            element={
              <ResumePageView>
                <ResumePage agentPanel={<ResumeAgentPanel />} />
              </ResumePageView>
            }
          />
          <Route path="*" element={null} />
        </Routes>
      </main>
      {helpOpen && <HelpDialog onClose={() => setHelpOpen(false)} />}
    </HelpPanelContext.Provider>
  );
}
