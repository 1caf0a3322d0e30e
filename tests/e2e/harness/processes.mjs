import { spawn } from 'node:child_process';

import { trackChild } from './cleanup.mjs';

export function hasEnded(child) {
  return child.exitCode !== null || child.signalCode !== null;
}

/**
 * Runs `command` so that it also receives SIGTERM when this process dies, however it dies:
 * a display or a program left behind would outlive the test run.
 */
export function spawnTied(command, args, options) {
  const child = spawn('setpriv', ['--pdeathsig', 'TERM', '--', command, ...args], options);
  trackChild(child);
  return child;
}

/** Keeps the last part of a stream's text, for error messages. */
export function collectTail(stream, limit = 64 * 1024) {
  const collected = { text: '' };
  stream.setEncoding('utf8');
  stream.on('data', (chunk) => {
    collected.text = (collected.text + chunk).slice(-limit);
  });
  return collected;
}

/**
 * A promise that rejects when `child` ends or cannot be started, and never resolves: raced
 * against a wait for the child's readiness, it turns a crash at start into an immediate failure.
 */
export function failureOnEnd(child, name) {
  const failure = new Promise((_, reject) => {
    child.once('error', (error) =>
      reject(new Error(`${name} could not be started: ${error.message}`)),
    );
    child.once('exit', (code, signal) => reject(new Error(`${name} ended (${code ?? signal})`)));
  });
  failure.catch(() => undefined); // Ending later, after the race, is no error.
  return failure;
}

/** Resolves true once `child` has exited, or false if it is still running after `timeout` ms. */
export function waitForExit(child, timeout) {
  if (hasEnded(child)) return Promise.resolve(true);
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      child.off('exit', onExit);
      resolve(false);
    }, timeout);
    const onExit = () => {
      clearTimeout(timer);
      resolve(true);
    };
    child.once('exit', onExit);
  });
}

/**
 * Asks `child` to end with SIGTERM and kills it if it has not ended after `grace` ms.
 * Resolves true when it ended without being killed.
 */
export async function terminate(child, grace) {
  if (hasEnded(child)) return true;
  child.kill('SIGTERM');
  if (await waitForExit(child, grace)) return true;
  child.kill('SIGKILL');
  await waitForExit(child, 5_000);
  return false;
}
