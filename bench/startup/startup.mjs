#!/usr/bin/env node
// Start-up time and memory of Kestrova against the web engine's floor (a bare
// QWebEngineView with a tiny page, bench/webengine_floor.cpp).
//
//   node bench/startup/startup.mjs [--runs N] [--warmup N] [--again] [--kestrova PATH] [--floor PATH]
//
// Each run starts the program with a fresh HOME (a first start: whatever a program writes
// into its cache folder once is paid at every run); with --again each program keeps one
// cache folder across its runs, filled by the warm-up, as every start after the first
// finds it (data, configuration and home stay fresh). Each run connects over Chromium's
// remote debugging, waits for the page's "kestrova-first-render" mark, then
// weighs the whole process tree once the page has been idle for a while.
// Remote debugging (and the attached client) costs a little time and memory
// of its own; both programs carry it, so the ratios stay fair.

import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

import puppeteer from "puppeteer-core";

import {
  freePort,
  endLeftovers,
  makeTemporaryHome,
  memoryOf,
  processTree,
  sleep,
  startXvfb,
  stopChild,
} from "./processes.mjs";

const MARK = "kestrova-first-render";
const TARGET_RATIO = 1.2;
const START_TIMEOUT_MS = 60_000;
const IDLE_BEFORE_WEIGHING_MS = 2_000;
const QUIT_GRACE_MS = 20_000;
const HELPERS_GRACE_MS = 5_000;
// The mark carries its own time, so polling slowly costs no precision.
const POLL_MS = 50;

const repoRoot = path.resolve(
  path.dirname(fileURLToPath(import.meta.url)),
  "../..",
);

function readOptions() {
  const { values } = parseArgs({
    options: {
      runs: { type: "string", default: "5" },
      warmup: { type: "string", default: "1" },
      again: { type: "boolean", default: false },
      kestrova: {
        type: "string",
        default: path.join(repoRoot, "build/bin/kestrova"),
      },
      floor: {
        type: "string",
        default: path.join(repoRoot, "build/bin/bench_webengine_floor"),
      },
    },
  });
  const runs = Number(values.runs);
  const warmup = Number(values.warmup);
  if (!Number.isInteger(runs) || runs < 1)
    throw new Error("--runs takes a whole number ≥ 1");
  if (!Number.isInteger(warmup) || warmup < 0)
    throw new Error("--warmup takes a whole number ≥ 0");
  const programs = [
    { name: "floor", path: path.resolve(values.floor) },
    { name: "kestrova", path: path.resolve(values.kestrova) },
  ];
  for (const program of programs) {
    try {
      fs.accessSync(program.path, fs.constants.X_OK);
    } catch {
      throw new Error(
        `no ${program.name} program at ${program.path}: build it, or pass --${program.name}`,
      );
    }
  }
  return { runs, warmup, again: values.again, programs };
}

// Waits over plain HTTP until the page has started loading its document, so
// that the client attaches only then: an attached client makes the engine hold
// new targets until it lets them run, which would add its own delay.
async function waitForPageTarget(port, child, deadline) {
  const url = `http://127.0.0.1:${port}/json/list`;
  for (;;) {
    if (child.exitCode !== null || child.signalCode !== null) {
      throw new Error("the program exited before its page loaded");
    }
    try {
      const targets = await (await fetch(url)).json();
      if (
        targets.some(
          (t) => t.type === "page" && t.url !== "" && t.url !== "about:blank",
        )
      ) {
        return `http://127.0.0.1:${port}`;
      }
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline)
      throw new Error("no page started loading in time");
    await sleep(POLL_MS);
  }
}

async function waitForMark(page, deadline) {
  for (;;) {
    try {
      const mark = await page.evaluate((name) => {
        const entry = performance.getEntriesByName(name, "mark")[0];
        return entry
          ? { timeOrigin: performance.timeOrigin, startTime: entry.startTime }
          : null;
      }, MARK);
      if (mark !== null) return mark;
    } catch {
      // The page is between documents; its next context answers.
    }
    if (Date.now() > deadline)
      throw new Error(`the page never marked "${MARK}"`);
    await sleep(POLL_MS);
  }
}

async function measureOnce(program, baseEnv) {
  const home = makeTemporaryHome(program.cacheFolder);
  const port = await freePort();
  const env = {
    ...baseEnv,
    ...home.env,
    QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
  };
  let stderr = "";
  let tree = [];
  const spawnedAt = Date.now();
  const child = spawn(program.path, [], {
    env,
    stdio: ["ignore", "ignore", "pipe"],
  });
  child.stderr.on("data", (chunk) => (stderr = (stderr + chunk).slice(-4000)));
  try {
    const deadline = spawnedAt + START_TIMEOUT_MS;
    const browserURL = await waitForPageTarget(port, child, deadline);
    const browser = await puppeteer.connect({
      browserURL,
      defaultViewport: null,
    });
    let mark;
    try {
      const target = await browser.waitForTarget((t) => t.type() === "page", {
        timeout: START_TIMEOUT_MS,
      });
      mark = await waitForMark(await target.page(), deadline);
    } finally {
      await browser.disconnect();
    }
    // timeOrigin is the page's navigation start in Unix-epoch ms, which the
    // renderer takes from the same system clock that Date.now() reads here.
    // One machine, one clock: the difference is elapsed time even though the
    // two ends were read in different processes (to within a millisecond of
    // the engine's clock conversion).
    const firstRenderMs = mark.timeOrigin + mark.startTime - spawnedAt;
    await sleep(IDLE_BEFORE_WEIGHING_MS);
    tree = processTree(child.pid);
    return { firstRenderMs, ...memoryOf(tree) };
  } catch (error) {
    throw new Error(
      `${program.name}: ${error.message}\n--- its stderr ---\n${stderr}`,
    );
  } finally {
    if (tree.length === 0 && child.exitCode === null)
      tree = processTree(child.pid);
    const clean = await stopChild(child, QUIT_GRACE_MS);
    const leftovers = await endLeftovers(tree, HELPERS_GRACE_MS);
    if (!clean || leftovers > 0) {
      console.warn(
        `${program.name}: did not quit cleanly (${leftovers} helper(s) killed)`,
      );
    }
    home.remove();
  }
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  const median =
    sorted.length % 2
      ? sorted[middle]
      : (sorted[middle - 1] + sorted[middle]) / 2;
  return { median, min: sorted[0], max: sorted[sorted.length - 1] };
}

function printTable(results, runs, loadAtStart) {
  const cell = ({ median, min, max }) =>
    `${median.toFixed(0).padStart(6)} (${min.toFixed(0)}–${max.toFixed(0)})`.padEnd(
      22,
    );
  // Times swing with whatever else the machine runs, and PSS shrinks when
  // another web engine program shares the engine's pages: say what it was.
  const load = (l) => l.toFixed(1);
  console.log(
    `\n${os.cpus().length} cores, 1-min load average ${load(loadAtStart)} at start, ` +
      `${load(os.loadavg()[0])} at end`,
  );
  console.log(
    `${runs} runs each; median (min–max); MB = 2^20 bytes, summed over the process tree`,
  );
  console.log(
    `${"program".padEnd(10)}${"first render ms".padEnd(22)}${"RSS MB".padEnd(22)}PSS MB`,
  );
  const summaries = {};
  for (const [name, samples] of Object.entries(results)) {
    const s = {
      time: summary(samples.map((r) => r.firstRenderMs)),
      rss: summary(samples.map((r) => r.rssMb)),
      pss: summary(samples.map((r) => r.pssMb)),
    };
    summaries[name] = s;
    console.log(
      `${name.padEnd(10)}${cell(s.time)}${cell(s.rss)}${cell(s.pss)}`.trimEnd(),
    );
  }
  const ratio = (key) =>
    (summaries.kestrova[key].median / summaries.floor[key].median).toFixed(2);
  console.log(
    `\nkestrova/floor (medians): time ${ratio("time")}×, PSS ${ratio("pss")}×, RSS ${ratio("rss")}×`,
  );
  console.log(`target: within ${TARGET_RATIO}× of the floor on both`);
}

async function main() {
  const { runs, warmup, again, programs } = readOptions();
  const caches = again
    ? fs.mkdtempSync(path.join(os.tmpdir(), "kestrova-bench-caches-"))
    : null;
  for (const program of programs) {
    if (caches !== null)
      program.cacheFolder = fs.mkdtempSync(
        path.join(caches, `${program.name}-`),
      );
  }
  const env = { ...process.env };
  let xvfb = null;
  if (!env.DISPLAY) {
    xvfb = await startXvfb();
    env.DISPLAY = xvfb.display;
    env.QTWEBENGINE_CHROMIUM_FLAGS ??= "--disable-gpu";
  }
  if (process.getuid?.() === 0) env.QTWEBENGINE_DISABLE_SANDBOX = "1";

  const loadAtStart = os.loadavg()[0];
  const results = Object.fromEntries(programs.map((p) => [p.name, []]));
  try {
    // Unrecorded warm-up rounds fill the page cache, so the first recorded
    // run of neither program pays for reading the engine from disk.
    for (let round = -warmup; round < runs; round += 1) {
      for (const program of programs) {
        const result = await measureOnce(program, env);
        const label = round < 0 ? "warm-up" : `run ${round + 1}/${runs}`;
        console.log(
          `${program.name.padEnd(9)} ${label.padEnd(9)} first render ${result.firstRenderMs.toFixed(0)} ms, ` +
            `RSS ${result.rssMb.toFixed(0)} MB, PSS ${result.pssMb.toFixed(0)} MB ` +
            `(${result.processes} processes)`,
        );
        if (round >= 0) results[program.name].push(result);
      }
    }
  } finally {
    await xvfb?.stop();
    if (caches !== null) fs.rmSync(caches, { recursive: true, force: true });
  }
  console.log(
    again
      ? "\nstarts after the first (cache folders kept)"
      : "\nfirst starts (fresh cache folders)",
  );
  printTable(results, runs, loadAtStart);
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
