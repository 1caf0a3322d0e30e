import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// What must not outlive this test process if it ends abruptly (an uncaught error, Ctrl+C, a
// runner that gives up on it). The orderly paths (close(), the display's teardown) remove their
// entries again; whatever is left is ended here synchronously, the only way an 'exit' handler can.
// Children are also tied to this process by a parent-death signal (display.mjs), and folders
// of a process that was killed outright are removed by the next run.
const children = new Set();
const folders = new Set();
const FOLDER_PREFIX = 'kestrova-e2e-';

export function trackChild(child) {
  children.add(child);
  child.once('exit', () => children.delete(child));
}

/** A new temporary folder named after `purpose` and this process, removed if it is left over. */
export function makeTemporaryFolder(purpose) {
  const path = mkdtempSync(join(tmpdir(), `${FOLDER_PREFIX}${process.pid}-${purpose}-`));
  folders.add(path);
  return path;
}

export function removeTemporaryFolder(path) {
  rmSync(path, { recursive: true, force: true });
  folders.delete(path);
}

function isAlive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch (error) {
    return error.code === 'EPERM';
  }
}

function removeFoldersOfEndedRuns() {
  for (const name of readdirSync(tmpdir())) {
    const owner =
      name.startsWith(FOLDER_PREFIX) && Number.parseInt(name.slice(FOLDER_PREFIX.length), 10);
    if (owner && owner !== process.pid && !isAlive(owner)) {
      rmSync(join(tmpdir(), name), { recursive: true, force: true });
    }
  }
}

function endEverything() {
  for (const child of children) child.kill('SIGKILL');
  children.clear();
  for (const path of folders) rmSync(path, { recursive: true, force: true });
  folders.clear();
}

removeFoldersOfEndedRuns();
process.once('exit', endEverything);
for (const [signal, number] of [
  ['SIGINT', 2],
  ['SIGTERM', 15],
  ['SIGHUP', 1],
]) {
  process.once(signal, () => {
    endEverything();
    process.exit(128 + number);
  });
}
