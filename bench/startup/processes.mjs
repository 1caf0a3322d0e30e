// Process plumbing for the start-up benchmark: a virtual display, free ports,
// throw-away home folders, and the memory of a process tree read from /proc.

import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Starts Xvfb on a display it picks itself; resolves to { display, stop }. */
export function startXvfb() {
  const xvfb = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
    { stdio: ["ignore", "ignore", "pipe", "pipe"] },
  );
  let errors = "";
  xvfb.stderr.on("data", (chunk) => (errors += chunk));
  return new Promise((resolve, reject) => {
    let written = "";
    const timer = setTimeout(
      () => fail("Xvfb did not report a display within 10 s"),
      10_000,
    );
    function fail(reason) {
      clearTimeout(timer);
      xvfb.kill("SIGTERM");
      reject(new Error(`${reason}\n${errors}`));
    }
    xvfb.on("error", (error) =>
      fail(`Xvfb could not be started: ${error.message}`),
    );
    xvfb.on("exit", (code) => fail(`Xvfb exited (code ${code})`));
    xvfb.stdio[3].on("data", (chunk) => {
      written += chunk;
      if (!written.includes("\n")) return;
      clearTimeout(timer);
      xvfb.removeAllListeners("exit");
      resolve({
        display: `:${written.trim()}`,
        stop: () => stopChild(xvfb, 5_000),
      });
    });
  });
}

/** A TCP port on 127.0.0.1 that was free a moment ago. */
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

/**
 * A fresh HOME with its XDG folders, so no run sees another run's profile; with `cacheFolder`
 * the cache is that folder instead of a fresh one.
 */
export function makeTemporaryHome(cacheFolder) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "kestrova-bench-"));
  const folder = (name, mode = 0o755) => {
    const dir = path.join(root, name);
    fs.mkdirSync(dir, { mode });
    return dir;
  };
  const env = {
    HOME: folder("home"),
    XDG_DATA_HOME: folder("data"),
    XDG_CONFIG_HOME: folder("config"),
    XDG_CACHE_HOME: cacheFolder ?? folder("cache"),
    XDG_RUNTIME_DIR: folder("runtime", 0o700),
  };
  return {
    env,
    remove: () => fs.rmSync(root, { recursive: true, force: true }),
  };
}

function readStat(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    // The command name may hold spaces and parentheses: fields start after the last ')'.
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    return { state: fields[0], ppid: Number(fields[1]), startTime: fields[19] };
  } catch {
    return null; // gone meanwhile
  }
}

/** The process and all its descendants, as [{ pid, startTime }]. */
export function processTree(rootPid) {
  const children = new Map();
  const stats = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const stat = readStat(name);
    if (stat === null) continue;
    stats.set(Number(name), stat);
    if (!children.has(stat.ppid)) children.set(stat.ppid, []);
    children.get(stat.ppid).push(Number(name));
  }
  const tree = [];
  const pending = [rootPid];
  while (pending.length > 0) {
    const pid = pending.pop();
    if (!stats.has(pid)) continue;
    tree.push({ pid, startTime: stats.get(pid).startTime });
    pending.push(...(children.get(pid) ?? []));
  }
  return tree;
}

/** Sums Rss and Pss (kB in smaps_rollup) over the processes; returns MB. */
export function memoryOf(tree) {
  let rssKb = 0;
  let pssKb = 0;
  for (const { pid } of tree) {
    let rollup;
    try {
      rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    } catch {
      continue;
    }
    rssKb += Number(/^Rss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
    pssKb += Number(/^Pss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
  }
  return { rssMb: rssKb / 1024, pssMb: pssKb / 1024, processes: tree.length };
}

/** SIGTERM, then SIGKILL after the grace period; resolves to true on a clean exit. */
export function stopChild(child, graceMs) {
  if (child.exitCode !== null || child.signalCode !== null)
    return Promise.resolve(true);
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      resolve(false);
    }, graceMs);
    child.once("exit", () => {
      clearTimeout(timer);
      resolve(true);
    });
    child.kill("SIGTERM");
  });
}

/**
 * Waits for the helpers of a recorded tree to follow their parent out, then
 * kills any still running; returns how many had to be killed. A pid counts
 * only while it still names the same process; zombies have already exited.
 */
export async function endLeftovers(tree, graceMs) {
  const running = () =>
    tree.filter(({ pid, startTime }) => {
      const stat = readStat(pid);
      return (
        stat !== null && stat.startTime === startTime && stat.state !== "Z"
      );
    });
  const deadline = Date.now() + graceMs;
  while (running().length > 0 && Date.now() < deadline) await sleep(100);
  const left = running();
  for (const { pid } of left) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // exited meanwhile
    }
  }
  return left.length;
}
