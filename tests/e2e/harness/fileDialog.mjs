import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

import { waitFor } from './wait.mjs';

const run = promisify(execFile);

function xdotool(display, ...args) {
  return run('xdotool', args, { env: { ...process.env, DISPLAY: display } }).then(
    ({ stdout }) => stdout,
    () => '', // a search that finds nothing ends with status 1
  );
}

// Waits for the program's window titled exactly `title` and gives it the keyboard.
async function focusWindow(app, title) {
  const ids = await waitFor(
    async () =>
      (await xdotool(app.display, 'search', '--onlyvisible', '--name', `^${title}$`)).trim() ||
      null,
    { message: `the window "${title}"` },
  );
  const window = ids.split('\n')[0];
  // The window exists a moment before it can take keys: wait until it has the focus.
  await waitFor(
    async () => {
      await xdotool(app.display, 'windowactivate', window);
      return (await xdotool(app.display, 'getactivewindow')).trim() === window;
    },
    { message: `the window "${title}" to take the focus` },
  );
}

/**
 * Answers the program's question box titled `title` as a user would, with the keys of an
 * answer: "Escape" cancels, "Return" takes the default button, a letter presses the button
 * whose label marks it (such as "n" for "不保存(N)").
 */
export async function answerQuestion(app, title, key) {
  await focusWindow(app, title);
  await xdotool(app.display, 'key', key);
}

/**
 * Answers the program's file dialog titled `title` as a user would: types the full `path`
 * into its name field and presses Enter, or presses Escape when `path` is null. Under Xvfb
 * the dialog is a real window of its own.
 */
export async function answerFileDialog(app, title, path) {
  await focusWindow(app, title);
  if (path === null) {
    await xdotool(app.display, 'key', 'Escape');
    return;
  }
  await xdotool(app.display, 'key', 'ctrl+a');
  await xdotool(app.display, 'type', '--delay', '5', path);
  await xdotool(app.display, 'key', 'Return');
}
