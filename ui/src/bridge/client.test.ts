import { describe, expect, it } from 'vitest';

import { createHost } from './client';
import { connectQtBridge, NO_CHANNEL_SCRIPT_MESSAGE, NO_HOST_MESSAGE } from './transport';
import type { BridgeObject, QtScope } from './transport';

function signal<Args extends unknown[]>() {
  const listeners: ((...args: Args) => void)[] = [];
  return {
    connect: (listener: (...args: Args) => void) => void listeners.push(listener),
    emit: (...args: Args) => listeners.forEach((listener) => listener(...args)),
  };
}

/** A host bridge that records requests and lets the test answer them. */
function fakeBridge() {
  const requests: { id: number; method: string; args: unknown }[] = [];
  const replied = signal<[number, string]>();
  const event = signal<[string]>();
  const bridge: BridgeObject = {
    request: (id, method, argsJson) =>
      void requests.push({ id, method, args: JSON.parse(argsJson) }),
    replied,
    event,
  };
  const requestId = (method: string) => requests.find((request) => request.method === method)!.id;
  return {
    bridge,
    requests,
    reply: (method: string, body: unknown) => replied.emit(requestId(method), JSON.stringify(body)),
    emit: (body: unknown) => event.emit(JSON.stringify(body)),
    emitRaw: (json: string) => event.emit(json),
  };
}

const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('host.call', () => {
  it('matches replies to calls by id when they come back in another order', async () => {
    const fake = fakeBridge();
    const host = createHost(() => Promise.resolve(fake.bridge));
    const first = host.call('archive.list', { folder: 'a' });
    const second = host.call('app.state');
    await settled();
    expect(fake.requests.map(({ method, args }) => [method, args])).toEqual([
      ['archive.list', { folder: 'a' }],
      ['app.state', {}],
    ]);
    fake.reply('app.state', { ok: true, value: { jd: '' } });
    fake.reply('archive.list', { ok: true, value: ['示例档案'] });
    await expect(first).resolves.toEqual(['示例档案']);
    await expect(second).resolves.toEqual({ jd: '' });
  });

  it('rejects with the exact error text of an ok:false reply', async () => {
    const fake = fakeBridge();
    const host = createHost(() => Promise.resolve(fake.bridge));
    const call = host.call('archive.open', { name: 'x' });
    await settled();
    fake.reply('archive.open', { ok: false, error: '打开失败' });
    await expect(call).rejects.toThrow(new Error('打开失败'));
  });

  it('queues calls made before the channel is ready and sends them in order', async () => {
    const fake = fakeBridge();
    let open: (bridge: BridgeObject) => void = () => undefined;
    const host = createHost(() => new Promise((resolve) => (open = resolve)));
    const first = host.call('one');
    const second = host.call('two');
    await settled();
    expect(fake.requests).toEqual([]);
    open(fake.bridge);
    await settled();
    expect(fake.requests.map((request) => request.method)).toEqual(['one', 'two']);
    fake.reply('two', { ok: true, value: 2 });
    fake.reply('one', { ok: true, value: 1 });
    await expect(Promise.all([first, second])).resolves.toEqual([1, 2]);
  });

  it('rejects with a clear message when the page has no Qt transport', async () => {
    const host = createHost(() => connectQtBridge({}));
    await expect(host.call('app.state')).rejects.toThrow(NO_HOST_MESSAGE);
    expect(() => host.on('state', () => undefined)).not.toThrow();
  });

  // qwebchannel.js is loaded after the first frame: the page may not have QWebChannel yet.
  it.each([
    ['already has QWebChannel', true],
    ['loads qwebchannel.js first', false],
  ])('reaches the bridge object of the Qt web channel when the page %s', async (_, loaded) => {
    const fake = fakeBridge();
    const transport = { kind: 'transport' };
    let usedTransport: unknown;
    const WebChannel = class {
      constructor(
        given: unknown,
        onReady: (channel: { objects: Record<string, unknown> }) => void,
      ) {
        usedTransport = given;
        setTimeout(() => onReady({ objects: { bridge: fake.bridge } }), 0);
      }
    };
    const scope: QtScope = { qt: { webChannelTransport: transport } };
    if (loaded) scope.QWebChannel = WebChannel;
    let loads = 0;
    const loadScript = () => {
      loads += 1;
      scope.QWebChannel = WebChannel;
      return Promise.resolve();
    };
    await expect(connectQtBridge(scope, loadScript)).resolves.toBe(fake.bridge);
    expect(usedTransport).toBe(transport);
    expect(loads).toBe(loaded ? 0 : 1);
  });

  it('rejects with a clear message when qwebchannel.js cannot be loaded', async () => {
    const scope: QtScope = { qt: { webChannelTransport: {} } };
    const failing = () => Promise.reject(new Error('qwebchannel.js did not load'));
    await expect(connectQtBridge(scope, failing)).rejects.toThrow('qwebchannel.js did not load');
    const definesNothing = () => Promise.resolve();
    await expect(connectQtBridge(scope, definesNothing)).rejects.toThrow(NO_CHANNEL_SCRIPT_MESSAGE);
  });
});

describe('host.on', () => {
  it('delivers each event type to its own listeners until they unsubscribe', async () => {
    const fake = fakeBridge();
    const host = createHost(() => Promise.resolve(fake.bridge));
    const states: unknown[] = [];
    const exports: unknown[] = [];
    const stopState = host.on('state', (changes) => states.push(changes));
    host.on('exportFinished', (result) => exports.push(result));
    await settled();

    fake.emit({ type: 'state', changes: { jd: 'a' } });
    fake.emit({ type: 'exportFinished', result: { id: 3, cancelled: true } });
    fake.emitRaw('not json');
    fake.emit({ type: 'unknown', changes: {} });
    stopState();
    fake.emit({ type: 'state', changes: { jd: 'b' } });

    expect(states).toEqual([{ jd: 'a' }]);
    expect(exports).toEqual([{ id: 3, cancelled: true }]);
  });
});
