import { existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import {
  collectTail,
  failureOnEnd,
  hasEnded,
  spawnTied,
  terminate,
  waitForExit,
} from './processes.mjs';
import { createFolders, readOpenerLog, removeFolders } from './profile.mjs';
import { waitFor } from './wait.mjs';

const REPOSITORY = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const DEFAULT_BINARY = join(REPOSITORY, 'build', 'bin', 'kestrova');

export const APP_URL_PREFIX = 'kestrova://app/';
export const NAV_SELECTOR = '#root nav';

// Starting the web engine under a virtual display on two cores takes a few seconds; these
// bounds only turn a hang into a clear failure.
const START_TIMEOUT = 30_000;
const QUIT_GRACE = 20_000;

function freeLoopbackPort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Built from nothing, so the developer's own settings (a desktop session, Qt or Chromium
// variables, a real home folder) cannot change what the tests see.
function programEnvironment(folders, display, port) {
  return {
    PATH: `${folders.bin}:${process.env.PATH ?? '/usr/bin:/bin'}`,
    DISPLAY: display,
    HOME: folders.home,
    XDG_DATA_HOME: folders.dataHome,
    XDG_CONFIG_HOME: folders.configHome,
    XDG_CACHE_HOME: folders.cacheHome,
    XDG_RUNTIME_DIR: folders.runtimeDir,
    LANG: 'C.UTF-8',
    QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
    // The engine's sandbox cannot start as root (nor in most containers), and a virtual
    // display has no GPU. Neither is what these tests are about.
    QTWEBENGINE_DISABLE_SANDBOX: '1',
    QTWEBENGINE_CHROMIUM_FLAGS: '--disable-gpu',
  };
}

async function debuggerIsUp(browserURL) {
  const response = await fetch(`${browserURL}/json/version`);
  return response.ok;
}

// `hasEnded` cuts the wait short once the program is gone (that failure is reported by the
// caller), so that no polling outlives a failed start.
async function attachToInterface(browserURL, hasEnded) {
  await waitFor(() => hasEnded() || debuggerIsUp(browserURL), {
    timeout: START_TIMEOUT,
    message: `remote debugging at ${browserURL}`,
  });
  const browser = await puppeteer.connect({ browserURL, defaultViewport: null });
  try {
    const target = await browser.waitForTarget(
      (candidate) => candidate.type() === 'page' && candidate.url().startsWith(APP_URL_PREFIX),
      { timeout: START_TIMEOUT },
    );
    const page = await target.page();
    await page.waitForSelector(NAV_SELECTOR, { timeout: START_TIMEOUT });
    return { browser, page };
  } catch (error) {
    browser.disconnect();
    throw error;
  }
}

async function runToEnd(executable, args, environment) {
  const started = Date.now();
  const child = spawnTied(executable, args, {
    env: environment,
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  const stderr = collectTail(child.stderr);
  if (!(await waitForExit(child, QUIT_GRACE))) await terminate(child, 0);
  return {
    code: child.exitCode,
    signal: child.signalCode,
    milliseconds: Date.now() - started,
    stderr: stderr.text,
  };
}

/**
 * Starts the program on `display` with its own folders and attaches puppeteer to its interface.
 *
 * Options: `display` (the DISPLAY value, required), `folders` (the folder set of an earlier run
 * to start on the same profile; a fresh set by default), `binary` (default KESTROVA_BIN or the
 * build's bin/kestrova), `args` (the program's command line, none by default).
 *
 * Resolves to `{ page, browser, child, folders, stderr(), openerLog(), startAgain(args),
 * close(options) }` once the navigation bar is drawn. `startAgain` starts the same program
 * once more on the same profile and resolves when that start ends (see below). `close({ keepFolders })` quits the program as the desktop does
 * (SIGTERM), so the engine writes local storage to disk, removes the folders unless kept, and
 * throws if the program did not end by itself with status 0.
 */
export async function launchApp({ display, folders: earlierFolders, binary, args = [] } = {}) {
  const executable = binary ?? process.env.KESTROVA_BIN ?? DEFAULT_BINARY;
  if (!existsSync(executable)) {
    throw new Error(
      `${executable} does not exist: build it first (cmake --preset default && cmake --build --preset default)`,
    );
  }
  const folders = earlierFolders ?? createFolders();
  const port = await freeLoopbackPort();
  const environment = programEnvironment(folders, display, port);
  const child = spawnTied(executable, args, {
    env: environment,
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  const stderr = collectTail(child.stderr);

  let connection;
  try {
    connection = await Promise.race([
      attachToInterface(`http://127.0.0.1:${port}`, () => hasEnded(child)),
      failureOnEnd(child, 'kestrova'),
    ]);
  } catch (error) {
    await terminate(child, QUIT_GRACE);
    if (!earlierFolders) removeFolders(folders);
    error.message += `\n--- kestrova stderr ---\n${stderr.text}`;
    throw error;
  }

  let closed = false;
  const close = async ({ keepFolders = false } = {}) => {
    if (closed) return;
    closed = true;
    connection.browser.disconnect();
    const quitInTime = await terminate(child, QUIT_GRACE);
    if (!keepFolders) removeFolders(folders);
    if (!quitInTime || child.exitCode !== 0) {
      const how = quitInTime ? `ended with ${child.exitCode ?? child.signalCode}` : 'was killed';
      throw new Error(`kestrova did not quit cleanly on SIGTERM: it ${how}`);
    }
  };

  const app = {
    page: connection.page,
    browser: connection.browser,
    child,
    folders,
    stderr: () => stderr.text,
    openerLog: () => readOpenerLog(folders),
    /**
     * Runs `action` with puppeteer detached, then attaches again (`page` and `browser` are
     * new afterwards). While attached, a window the interface opens (the print window of a
     * PDF export) waits for the debugger forever, and the interface's script with it; a user
     * has no debugger attached. Start what opens the window before calling this.
     */
    async whileDetached(action) {
      await connection.browser.disconnect();
      try {
        await action();
      } finally {
        connection = await attachToInterface(`http://127.0.0.1:${port}`, () => hasEnded(child));
        app.page = connection.page;
        app.browser = connection.browser;
      }
    },
    /**
     * Starts the program again with `args`, as a second click on the menu entry (or a file
     * opened from the file manager) would, and resolves once that start has ended (or was
     * killed after QUIT_GRACE): `{ code, signal, milliseconds, stderr }`.
     */
    startAgain(againArgs = []) {
      return runToEnd(executable, againArgs, environment);
    },
    close,
  };
  return app;
}
