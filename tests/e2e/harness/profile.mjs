import { chmodSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { makeTemporaryFolder, removeTemporaryFolder } from './cleanup.mjs';

// Stands in for the system's opener: the program finds `xdg-open` on PATH and hands it the
// address. This one only writes the address down, one line per call.
function fakeOpenerScript(logFile) {
  return `#!/bin/sh\nprintf '%s\\n' "$1" >> '${logFile}'\n`;
}

/**
 * Makes the folders one run of the program lives in, all below one temporary folder:
 * home, the three XDG base folders, a private runtime folder (0700, as the XDG rules ask), and
 * a bin folder holding the fake `xdg-open` that logs to `openerLog`.
 */
export function createFolders() {
  const root = makeTemporaryFolder('app');
  const folders = {
    root,
    home: join(root, 'home'),
    dataHome: join(root, 'data'),
    configHome: join(root, 'config'),
    cacheHome: join(root, 'cache'),
    runtimeDir: join(root, 'runtime'),
    bin: join(root, 'bin'),
    openerLog: join(root, 'opener.log'),
  };
  for (const key of ['home', 'dataHome', 'configHome', 'cacheHome', 'runtimeDir', 'bin']) {
    mkdirSync(folders[key], { mode: 0o700 });
  }
  chmodSync(folders.runtimeDir, 0o700);
  const opener = join(folders.bin, 'xdg-open');
  writeFileSync(opener, fakeOpenerScript(folders.openerLog));
  chmodSync(opener, 0o755);
  return folders;
}

export function removeFolders(folders) {
  removeTemporaryFolder(folders.root);
}

/** The addresses handed to the fake opener so far, oldest first. */
export function readOpenerLog(folders) {
  try {
    return readFileSync(folders.openerLog, 'utf8')
      .split('\n')
      .filter((line) => line !== '');
  } catch (error) {
    if (error.code === 'ENOENT') return [];
    throw error;
  }
}
