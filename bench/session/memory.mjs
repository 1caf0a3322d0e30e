#!/usr/bin/env node
// The program's memory under a hostile model service: one that streams its answer without
// end, and one that sends 20 MB that are not JSON. The real program on a private display
// sends a typed request to the scripted model; the peak resident memory of the program's
// own process (VmHWM: where the answer is received) and the time until the feed shows the
// failure are printed for each.
//
//   node bench/session/memory.mjs [--kestrova PATH] [--limit-seconds N]

import { readFileSync } from 'node:fs';
import { parseArgs } from 'node:util';

import { setModelAddress, startFakeModel } from '../../tests/e2e/harness/fakeModel.mjs';
import { feedRows } from '../../tests/e2e/harness/resumePage.mjs';
import { openSampleResume, startProgram } from '../preview/resumePage.mjs';

const CHUNK = 'x'.repeat(64 * 1024);

const SCENARIOS = [
  { name: 'endless streamed answer', answer: { stream: CHUNK } },
  { name: '20 MB answer, not JSON', answer: { stream: CHUNK, bytes: 20 * 1024 * 1024 } },
];

/** Peak and current resident memory of one process, in MB. */
function memoryOf(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(status)?.[1] ?? 0);
  return { peak: field('VmHWM') / 1024, now: field('VmRSS') / 1024 };
}

async function runScenario({ name, answer }, binary, limitMs) {
  const model = await startFakeModel([answer]);
  const { app, stop } = await startProgram(binary);
  try {
    const { page } = app;
    await setModelAddress(page, model.baseUrl);
    await openSampleResume(page);
    const before = memoryOf(app.child.pid);
    const rowsBefore = (await feedRows(page)).length;
    await page.type('input[placeholder="输入需求…"]', '改一下');
    const start = Date.now();
    await page.keyboard.press('Enter');
    let failure = null;
    while (failure === null && Date.now() - start < limitMs) {
      await new Promise((resolve) => setTimeout(resolve, 200));
      const rows = (await feedRows(page)).slice(rowsBefore);
      failure = rows.find((row) => row.startsWith('· 模型服务')) ?? null;
    }
    const seconds = (Date.now() - start) / 1000;
    const after = memoryOf(app.child.pid);
    console.log(`${name}:`);
    console.log(`  feed line: ${failure ?? `(none after ${seconds.toFixed(1)} s)`}`);
    console.log(`  time to the line: ${seconds.toFixed(1)} s`);
    console.log(
      `  program RSS: ${before.now.toFixed(0)} MB before, peak ${after.peak.toFixed(0)} MB, ` +
        `${after.now.toFixed(0)} MB after`,
    );
  } finally {
    await stop();
    await model.stop();
  }
}

const { values } = parseArgs({
  options: { kestrova: { type: 'string' }, 'limit-seconds': { type: 'string', default: '60' } },
});
for (const scenario of SCENARIOS) {
  await runScenario(scenario, values.kestrova, Number(values['limit-seconds']) * 1000);
}
