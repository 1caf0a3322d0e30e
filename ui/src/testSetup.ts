import { cleanup, configure } from '@testing-library/react';
import { afterEach } from 'vitest';

// Waits for the page to settle get up to five seconds: on a loaded machine (a build running beside
// the tests) one second is not always enough for a few renders.
configure({ asyncUtilTimeout: 5_000 });

afterEach(() => {
  cleanup();
  localStorage.clear();
  delete document.documentElement.dataset['theme'];
  window.location.hash = '';
});
