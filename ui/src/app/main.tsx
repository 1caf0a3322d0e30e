import { StrictMode, useLayoutEffect } from 'react';
import { createRoot } from 'react-dom/client';
import { HashRouter } from 'react-router-dom';

import '../styles.css';
import { AppShell } from './AppShell';
import { AppStateProvider } from '../state/AppState';
import { installExternalLinks } from '../kit/externalLinks';

const root = document.getElementById('root');
if (root === null) throw new Error('The start page has no #root element');

// Marks the first frame drawn with the interface in it; the start-up benchmark reads this
// mark. Asked for during the commit (a layout effect), the frame is the one that draws it;
// a passive effect would run after that frame is drawn and mark the next.
function FirstRenderMark(): null {
  useLayoutEffect(() => {
    requestAnimationFrame(() => {
      performance.mark('kestrova-first-render');
      // The background glows cost a software-rasterised frame of their own: after the first.
      requestAnimationFrame(() => {
        document.documentElement.dataset.glows = 'on';
      });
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
