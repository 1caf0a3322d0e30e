// Summaries and the machine's state, printed alongside every set of figures.

import os from 'node:os';
import { parseArgs } from 'node:util';

/** Median, least and greatest of a list of numbers. */
export function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  const median = sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  return { median, min: sorted[0], max: sorted[sorted.length - 1] };
}

/** "median (min–max)" with `digits` decimals. */
export function formatSummary({ median, min, max }, digits = 1) {
  return `${median.toFixed(digits)} (${min.toFixed(digits)}–${max.toFixed(digits)})`;
}

/** Times swing with whatever else the machine runs: say what it was. */
export function machineLine(loadAtStart) {
  const load = (value) => value.toFixed(1);
  return (
    `${os.cpus().length} cores, 1-min load average ${load(loadAtStart)} at start, ` +
    `${load(os.loadavg()[0])} at end`
  );
}

/** A whole number ≥ `least` from a command-line value, or an error naming the option. */
export function wholeNumberOption(name, text, least) {
  const value = Number(text);
  if (!Number.isInteger(value) || value < least) {
    throw new Error(`--${name} takes a whole number ≥ ${least}`);
  }
  return value;
}

/**
 * The options of the timing benchmarks: `--runs N` (default 20), a comma-separated list of
 * sizes under `listName` (whole numbers ≥ 1) and `--kestrova PATH`.
 */
export function readTimingOptions(listName, listDefault) {
  const { values } = parseArgs({
    options: {
      runs: { type: 'string', default: '20' },
      [listName]: { type: 'string', default: listDefault },
      kestrova: { type: 'string' },
    },
  });
  const sizes = values[listName].split(',').map((text) => wholeNumberOption(listName, text, 1));
  return { runs: wholeNumberOption('runs', values.runs, 1), sizes, binary: values.kestrova };
}

/**
 * Prints the machine's line, `note`, then a table: one row per result with its own `cells`
 * and "median (min–max)" of each of its `times`, under `headings`, columns `widths` wide.
 */
export function printTimesTable({ loadAtStart, note, headings, widths, rows }) {
  const row = (...cells) => cells.map((cell, i) => String(cell).padEnd(widths[i] ?? 0)).join('');
  console.log(`\n${machineLine(loadAtStart)}`);
  console.log(note);
  console.log(row(...headings));
  for (const { cells, times } of rows)
    console.log(row(...cells, ...times.map((s) => formatSummary(s))));
}
