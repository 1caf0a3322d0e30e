import { StrictMode, useEffect } from 'react';
import { createRoot } from 'react-dom/client';
import { HashRouter } from 'react-router-dom';

import '../styles.css';
import { AppShell } from './AppShell';
import { AppStateProvider } from './AppState';
import { installExternalLinks } from './externalLinks';
import { preloadDeferredParts } from './lazyParts';

const root = document.getElementById('root');
if (root === null) throw new Error('The start page has no #root element');

// Marks the first frame drawn with the interface in it; the start-up
// benchmark reads this mark.
function FirstRenderMark(): null {
  useEffect(() => {
    requestAnimationFrame(() => {
      performance.mark('kestrova-first-render');
      // The background glows cost a software-rasterised frame of their own: after the first.
      document.documentElement.dataset.glows = 'on';
      preloadDeferredParts();
    });
  }, []);
  return null;
}

installExternalLinks();
createRoot(root).render(
  <StrictMode>
    <HashRouter>
      <AppStateProvider>
        <AppShell />
        <FirstRenderMark />
      </AppStateProvider>
    </HashRouter>
  </StrictMode>,
);
