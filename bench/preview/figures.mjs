// Summaries and the machine's state, printed alongside every set of figures.

import os from 'node:os';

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
