// The parts of the interface that the first screen does not show, loaded on demand. Once the
// first frame is drawn they are fetched while the page is idle, so opening them later does not
// wait for the loading.

export const loadResumePage = () => import('../resume/ResumePage');
export const loadHelpDialog = () => import('./HelpDialog');

/** Starts loading the deferred parts when the page is next idle. */
export function preloadDeferredParts(): void {
  const preload = () => {
    void loadResumePage();
    void loadHelpDialog();
  };
  if ('requestIdleCallback' in window) window.requestIdleCallback(preload, { timeout: 2000 });
  else setTimeout(preload, 200);
}
