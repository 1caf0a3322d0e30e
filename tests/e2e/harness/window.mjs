import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

import { waitFor } from './wait.mjs';

const run = promisify(execFile);

function xdotool(display, ...args) {
  return run('xdotool', args, { env: { ...process.env, DISPLAY: display } }).then(
    ({ stdout }) => stdout,
  );
}

async function isViewable(display, id) {
  const { stdout } = await run('xwininfo', ['-display', display, '-id', id]);
  return stdout.includes('Map State: IsViewable');
}

/**
 * The program's top-level X window, found by its exact title as a user would see it, with
 * what a test does to it through the window manager: read and request its size, give it the
 * keyboard and press keys.
 */
export async function findAppWindow(app) {
  const { display } = app;
  const id = await waitFor(
    async () => {
      const ids = (await xdotool(display, 'search', '--name', '^Kestrova$'))
        .split('\n')
        .filter(Boolean);
      for (const candidate of ids) {
        if (await isViewable(display, candidate)) return candidate;
      }
      return null;
    },
    { message: 'a visible window titled "Kestrova"' },
  );
  return {
    id,
    /** The window's inner (client area) size in pixels: `{ width, height }`. */
    async size() {
      const shell = await xdotool(display, 'getwindowgeometry', '--shell', id);
      const value = (key) => Number(new RegExp(`^${key}=(\\d+)$`, 'm').exec(shell)[1]);
      return { width: value('WIDTH'), height: value('HEIGHT') };
    },
    /** Asks the window manager for this size, as a user dragging the frame would. */
    async requestSize(width, height) {
      await xdotool(display, 'windowsize', id, String(width), String(height));
    },
    /** Minimises the window, as the title bar's button does. */
    async minimize() {
      await xdotool(display, 'windowminimize', '--sync', id);
    },
    /** Whether the window manager reports this window as the active one. */
    async isActive() {
      const active = await xdotool(display, 'getactivewindow').catch(() => '');
      return active.trim() === id;
    },
    /** Raises and focuses the window, then presses the keys (xdotool names, e.g. "ctrl+minus"). */
    async pressKeys(...keys) {
      await xdotool(display, 'windowactivate', '--sync', id);
      await xdotool(display, 'key', '--clearmodifiers', ...keys);
    },
  };
}
