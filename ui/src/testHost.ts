import { vi } from 'vitest';

import { host } from './bridge';
import { testCatalog } from './testCatalog';

type Args = Record<string, unknown>;
/** Answers one bridge method: its value resolves the call, a thrown error rejects it. */
export type FakeHandler = (args: Args) => unknown;

/**
 * Puts a scripted core behind the page's bridge client for one test: each call goes to the
 * handler of its method (an unknown method rejects as the host does) and is recorded in
 * `calls`. "app.catalog" answers the core's catalogue (tests/data/catalog.json) unless the
 * test gives its own handler. Undo with `vi.restoreAllMocks()`.
 */
export function fakeHost(scripted: Record<string, FakeHandler>) {
  const handlers: Record<string, FakeHandler> = {
    'app.catalog': () => testCatalog,
    'host.setColorScheme': () => null,
    ...scripted,
  };
  const calls: [string, Args][] = [];
  vi.spyOn(host, 'call').mockImplementation((method: string, args: Args = {}) => {
    calls.push([method, args]);
    const handler = handlers[method];
    if (handler === undefined) return Promise.reject(new Error(`未知的请求：${method}`));
    try {
      return Promise.resolve(handler(args));
    } catch (error) {
      return Promise.reject(error as Error);
    }
  });
  vi.spyOn(host, 'on').mockImplementation(() => () => undefined);
  return {
    calls,
    /** The arguments of every call of `method`, oldest first. */
    argsOf: (method: string) => calls.filter(([name]) => name === method).map(([, args]) => args),
  };
}

/** A promise the test settles by hand, to hold an operation while it runs. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: Error) => void;
  const promise = new Promise<T>((settle, fail) => {
    resolve = settle;
    reject = fail;
  });
  return { promise, resolve, reject };
}
