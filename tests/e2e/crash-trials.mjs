/**
 * The full crash trials: `node crash-trials.mjs [trials]` (50 by default) kills the real
 * program with SIGKILL at random moments while it saves and prints the figures. Exits with 1
 * when a file was corrupted or lost, a temporary file outlived a start, or a trial ended with
 * no save reported done (it would have proved nothing).
 */
import { runCrashTrials } from './harness/crashTrials.mjs';
import { startDisplay } from './harness/display.mjs';

const trials = Number.parseInt(process.argv[2] ?? '50', 10);
const display = await startDisplay();
try {
  const figures = await runCrashTrials({ trials, display: display.name, log: console.log });
  for (const fault of figures.faults) console.log(`fault: ${fault}`);
  console.log(
    `${figures.trials} trials (${figures.unconfirmed} without a save reported done), ` +
      `${figures.corrupted} corrupted, ${figures.lost} lost, ` +
      `${figures.leftovers} leftovers after a start ` +
      `(${figures.leftoversSeenAfterKill} temporary files seen right after a kill)`,
  );
  process.exitCode = figures.faults.length === 0 && figures.trials === trials ? 0 : 1;
} finally {
  await display.stop();
}
