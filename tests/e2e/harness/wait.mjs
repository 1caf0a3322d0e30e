import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { isDeepStrictEqual } from 'node:util';

/**
 * Polls `probe` until it returns a value other than undefined, null or false, and returns
 * that value. Throws `message` (with the last probe error, if any) after `timeout` ms.
 */
export async function waitFor(
  probe,
  { timeout = 15_000, interval = 50, message = 'condition' } = {},
) {
  const deadline = Date.now() + timeout;
  let lastError;
  for (;;) {
    try {
      const value = await probe();
      if (value !== undefined && value !== null && value !== false) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > deadline) {
      const cause = lastError ? ` (last error: ${lastError.message})` : '';
      throw new Error(`Timed out after ${timeout} ms waiting for ${message}${cause}`);
    }
    await sleep(interval);
  }
}

/**
 * Reads `read()` until it deep-equals `expected`; after `timeout` ms asserts on the last value
 * read, so a failure shows the difference. For state that a click changes on the next frame.
 */
export async function assertEventually(read, expected, { timeout = 5_000, message } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const actual = await read();
    if (isDeepStrictEqual(actual, expected) || Date.now() > deadline) {
      assert.deepStrictEqual(actual, expected, message);
      return;
    }
    await sleep(50);
  }
}
