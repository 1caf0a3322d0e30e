/* global document, localStorage */
// Applies the stored colour scheme while the page is parsed, before the first frame: a
// dark-scheme user never sees a light frame, and local storage is read while the engine is
// still idle (a read during the first frame waits for the busy GUI thread).
try {
  document.documentElement.dataset.theme =
    localStorage.getItem('kestrova-theme') === 'dark' ? 'dark' : 'light';
} catch {
  // Storage refused: the interface starts light, as it would without a stored scheme.
}
