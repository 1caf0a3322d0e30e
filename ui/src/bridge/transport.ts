/** One Qt signal as qwebchannel.js exposes it on a published object. */
export interface QtSignal<Args extends unknown[]> {
  connect(listener: (...args: Args) => void): void;
}

/** The host's `bridge` object as the web channel publishes it. */
export interface BridgeObject {
  request(id: number, method: string, argsJson: string): void;
  readonly replied: QtSignal<[id: number, resultJson: string]>;
  readonly event: QtSignal<[json: string]>;
}

/** Opens the channel to the host; tests pass a fake in its place. */
export type ConnectBridge = () => Promise<BridgeObject>;

export const NO_HOST_MESSAGE =
  'No host bridge: the page is not running inside the Kestrova window (qt.webChannelTransport is missing)';
export const NO_BRIDGE_OBJECT_MESSAGE = 'The host published no "bridge" object on its web channel';

interface WebChannel {
  objects: Record<string, unknown>;
}

/** The globals that the host's qwebchannel.js and Qt WebEngine put on the page. */
export interface QtScope {
  qt?: { webChannelTransport?: unknown };
  QWebChannel?: new (transport: unknown, onReady: (channel: WebChannel) => void) => unknown;
}

/** Connects to the host's `bridge` object; rejects at once when the page has no Qt transport. */
export function connectQtBridge(scope: QtScope = globalThis as QtScope): Promise<BridgeObject> {
  const transport = scope.qt?.webChannelTransport;
  const WebChannelClass = scope.QWebChannel;
  if (transport === undefined || WebChannelClass === undefined) {
    return Promise.reject(new Error(NO_HOST_MESSAGE));
  }
  return new Promise((resolve, reject) => {
    new WebChannelClass(transport, (channel) => {
      const bridge = channel.objects['bridge'];
      if (bridge === undefined) reject(new Error(NO_BRIDGE_OBJECT_MESSAGE));
      else resolve(bridge as BridgeObject);
    });
  });
}
