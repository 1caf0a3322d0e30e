// Runs bench_extract and anchors.mjs over the same folder and prints both figures and how
// many times faster the core is than pdf.js and mammoth (ratio of the medians).
//
//     node bench/extract/run.mjs [--runs N] [--bench PATH] [FOLDER]
//
// Defaults: 5 runs, build/bin/bench_extract, the shared corpus beside the repository.
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = {
  runs: '5',
  bench: path.resolve(here, '../../build/bin/bench_extract'),
  folder: path.resolve(here, '../../../shared/corpus'),
};
const argv = process.argv.slice(2);
for (let index = 0; index < argv.length; index++) {
  if (argv[index] === '--runs') options.runs = argv[++index];
  else if (argv[index] === '--bench') options.bench = path.resolve(argv[++index]);
  else options.folder = path.resolve(argv[index]);
}

// Runs one side, echoes its lines, and returns the JSON of its last line.
function runSide(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8' });
  if (result.error || result.status !== 0) {
    process.stderr.write(result.stderr ?? '');
    throw new Error(`${command} failed: ${result.error?.message ?? `exit ${result.status}`}`);
  }
  const lines = result.stdout.trim().split('\n');
  console.log(lines.slice(0, -1).join('\n'));
  return JSON.parse(lines.at(-1));
}

const core = runSide(options.bench, ['--runs', options.runs, options.folder]);
console.log();
const anchors = runSide(process.execPath, [
  path.join(here, 'anchors.mjs'),
  '--runs',
  options.runs,
  options.folder,
]);

console.log();
console.log('kind   kestrova ms   anchor ms   anchor / kestrova');
for (const kind of ['pdf', 'docx']) {
  const ours = core[kind].medianMs;
  const theirs = anchors[kind].medianMs;
  const name = kind === 'pdf' ? 'pdf.js' : 'mammoth';
  console.log(
    `${kind.padEnd(5)} ${ours.toFixed(1).padStart(11)} ${theirs.toFixed(1).padStart(11)}   ` +
      `${(theirs / ours).toFixed(1)}× faster than ${name}`,
  );
}
console.log(
  'target: at least 5× faster than pdf.js, with the same text (tests/core/import_extract_corpus_test.cpp)',
);
