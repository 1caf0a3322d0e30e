export type ThemeMode = 'light' | 'dark';

export const THEME_STORAGE_KEY = 'kestrova-theme';

/** The stored colour scheme: "dark" only for exactly "dark", light for anything else. */
export function readThemeMode(storage: Pick<Storage, 'getItem'> = localStorage): ThemeMode {
  try {
    return storage.getItem(THEME_STORAGE_KEY) === 'dark' ? 'dark' : 'light';
  } catch {
    return 'light';
  }
}

/** Remembers the scheme for the next start; a storage that refuses the write changes nothing. */
export function storeThemeMode(mode: ThemeMode, storage: Pick<Storage, 'setItem'> = localStorage) {
  try {
    storage.setItem(THEME_STORAGE_KEY, mode);
  } catch {
    // The scheme still applies for this run.
  }
}

/** Selects the colour table of styles.css. */
export function applyThemeMode(mode: ThemeMode, root: HTMLElement = document.documentElement) {
  root.dataset['theme'] = mode;
}
