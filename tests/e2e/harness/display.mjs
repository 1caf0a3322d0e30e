import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

import { makeTemporaryFolder, removeTemporaryFolder } from './cleanup.mjs';
import { collectTail, failureOnEnd, spawnTied, terminate } from './processes.mjs';
import { waitFor } from './wait.mjs';

const run = promisify(execFile);
const SCREEN = '1920x1080x24';

function readDisplayNumber(xvfb) {
  return new Promise((resolve) => {
    let text = '';
    xvfb.stdio[3].setEncoding('utf8');
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(Number.parseInt(text, 10));
    });
  });
}

async function windowManagerIsRunning(display) {
  const { stdout } = await run('xprop', ['-display', display, '-root', '_NET_SUPPORTING_WM_CHECK']);
  return /window id # 0x[0-9a-f]+/i.test(stdout);
}

const DISPLAY_ATTEMPTS = 3;
const PAUSE_BEFORE_RETRY_MS = 1_000;

/**
 * Starts a private X display (Xvfb on a free display number, no TCP) with the openbox window
 * manager on it, so that the program's window gets a frame and its size hints are enforced as
 * on a desktop. Returns `{ name, stop() }`; `name` is the DISPLAY value, such as ":3".
 * A display that does not come up is tried again, on a new server after a pause (openbox has
 * been seen to end at once twice in a row on a loaded machine), before giving up.
 */
export async function startDisplay() {
  for (let attempt = 1; ; attempt += 1) {
    try {
      return await startDisplayOnce();
    } catch (error) {
      if (attempt === DISPLAY_ATTEMPTS) throw error;
      console.warn(`Starting the test display again after: ${error.message}`);
      await new Promise((resolve) => setTimeout(resolve, PAUSE_BEFORE_RETRY_MS));
    }
  }
}

async function startDisplayOnce() {
  // openbox gets a home of its own: it must not read or write the real user's settings.
  const home = makeTemporaryFolder('display');
  // Xvfb picks a free display number and writes it to descriptor 3.
  const xvfb = spawnTied('Xvfb', ['-displayfd', '3', '-screen', '0', SCREEN, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  const xvfbErrors = collectTail(xvfb.stderr);
  let openbox;
  let openboxErrors = { text: '' };
  const stop = async () => {
    if (openbox) await terminate(openbox, 5_000);
    await terminate(xvfb, 5_000);
    removeTemporaryFolder(home);
  };
  try {
    const xvfbEnded = failureOnEnd(xvfb, 'Xvfb');
    const name = `:${await Promise.race([readDisplayNumber(xvfb), xvfbEnded])}`;
    openbox = spawnTied('openbox', ['--sm-disable'], {
      env: { PATH: process.env.PATH, HOME: home, DISPLAY: name, LANG: 'C.UTF-8' },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    openboxErrors = collectTail(openbox.stderr);
    await Promise.race([
      waitFor(() => windowManagerIsRunning(name), {
        timeout: 30_000,
        message: `openbox on ${name}`,
      }),
      failureOnEnd(openbox, 'openbox'),
      xvfbEnded,
    ]);
    return { name, stop };
  } catch (error) {
    await stop();
    error.message += `\nXvfb: ${xvfbErrors.text}\nopenbox: ${openboxErrors.text}`;
    throw error;
  }
}
