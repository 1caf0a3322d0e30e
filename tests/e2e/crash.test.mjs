import assert from 'node:assert/strict';
import { after, test } from 'node:test';

import { runCrashTrials } from './harness/crashTrials.mjs';
import { startDisplay } from './harness/display.mjs';

// The short run of the crash trials; scripts/crash-trials runs the full fifty.
const TRIALS = 3;

test(
  'killed with SIGKILL while saving, the program leaves every file whole and no temporary file after the next start',
  { timeout: 240_000 },
  async (context) => {
    const display = await startDisplay();
    after(() => display.stop());
    const figures = await runCrashTrials({
      trials: TRIALS,
      display: display.name,
      log: (line) => context.diagnostic(line),
    });
    assert.deepEqual(figures.faults, []);
    assert.equal(figures.trials, TRIALS);
  },
);
