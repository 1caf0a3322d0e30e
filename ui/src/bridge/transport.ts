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
export const NO_CHANNEL_SCRIPT_MESSAGE =
  'The host did not serve qwebchannel.js, which defines QWebChannel for the bridge';

interface WebChannel {
  objects: Record<string, unknown>;
}

/** The globals that the host's qwebchannel.js and Qt WebEngine put on the page. */
export interface QtScope {
  qt?: { webChannelTransport?: unknown };
  QWebChannel?: new (transport: unknown, onReady: (channel: WebChannel) => void) => unknown;
}

/** Where the host serves Qt's qwebchannel.js, which defines QWebChannel. */
export const CHANNEL_SCRIPT_URL = '/qwebchannel.js';

/**
 * Loads qwebchannel.js into the page. It is not in the page's head: the first frame would
 * wait for the host to serve it, and the host answers on the thread that draws that frame.
 */
export function loadChannelScript(): Promise<void> {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = CHANNEL_SCRIPT_URL;
    script.onload = () => resolve();
    script.onerror = () => reject(new Error(NO_CHANNEL_SCRIPT_MESSAGE));
    document.head.append(script);
  });
}

/**
 * Connects to the host's `bridge` object, loading qwebchannel.js first when the page does not
 * have it yet; rejects at once when the page has no Qt transport.
 */
export async function connectQtBridge(
  scope: QtScope = globalThis as QtScope,
  loadScript: () => Promise<void> = loadChannelScript,
): Promise<BridgeObject> {
  const transport = scope.qt?.webChannelTransport;
  if (transport === undefined) throw new Error(NO_HOST_MESSAGE);
  if (scope.QWebChannel === undefined) await loadScript();
  const WebChannelClass = scope.QWebChannel;
  if (WebChannelClass === undefined) throw new Error(NO_CHANNEL_SCRIPT_MESSAGE);
  return new Promise((resolve, reject) => {
    new WebChannelClass(transport, (channel) => {
      const bridge = channel.objects['bridge'];
      if (bridge === undefined) reject(new Error(NO_BRIDGE_OBJECT_MESSAGE));
      else resolve(bridge as BridgeObject);
    });
  });
}
