import type { BridgeObject, ConnectBridge } from './transport';

/** Payloads of the host's events, by event type. */
export interface HostEvents {
  /** Only the core's state members that changed, with their new values. */
  state: Record<string, unknown>;
  /** The agent asks the page to export the resume: `{ id, name }`, answered through the bridge. */
  exportRequest: Record<string, unknown>;
  /** The desktop asks to open a file: an `OpenFileRequest` (bridge/host.ts). */
  openFile: Record<string, unknown>;
  /** A PDF export ended: `{ id, … }`, see `ExportOutcome`. */
  exportFinished: Record<string, unknown>;
  /** The window was asked to close and the user chose to save an archive without a name. */
  nameArchive: Record<string, unknown>;
}
export type HostEventType = keyof HostEvents;
export type HostListener<K extends HostEventType> = (payload: HostEvents[K]) => void;

/** The page's side of the bridge: requests with promised replies, and host events. */
export interface Host {
  /** Sends `method` with `args`; resolves with the reply's value, rejects with its error text. */
  call<T>(method: string, args?: Record<string, unknown>): Promise<T>;
  /** Listens to one type of host event; the returned function unsubscribes. */
  on<K extends HostEventType>(type: K, listener: HostListener<K>): () => void;
}

type Reply = { ok: true; value: unknown } | { ok: false; error: string };

interface PendingCall {
  resolve: (value: unknown) => void;
  reject: (error: Error) => void;
}

// Where each event type carries its payload in the event's JSON.
const PAYLOAD_MEMBER: Record<HostEventType, string> = {
  state: 'changes',
  exportRequest: 'request',
  openFile: 'request',
  exportFinished: 'result',
  nameArchive: 'request',
};

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function parseJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

function parseReply(resultJson: string): Reply {
  const reply = parseJson(resultJson);
  if (isRecord(reply) && reply['ok'] === true) return { ok: true, value: reply['value'] };
  if (isRecord(reply) && reply['ok'] === false && typeof reply['error'] === 'string') {
    return { ok: false, error: reply['error'] };
  }
  return { ok: false, error: `Malformed reply from the host: ${resultJson}` };
}

/**
 * Builds a host client over `connect`. The channel opens on first use; calls made before it is
 * ready wait for it and go out in the order they were made. Replies are matched by id, since
 * the host may answer long requests out of order.
 */
export function createHost(connect: ConnectBridge): Host {
  let bridge: Promise<BridgeObject> | undefined;
  let nextId = 1;
  const pending = new Map<number, PendingCall>();
  const listeners = new Map<HostEventType, Set<(payload: Record<string, unknown>) => void>>();

  function settle(id: number, resultJson: string): void {
    const call = pending.get(id);
    if (call === undefined) return;
    pending.delete(id);
    const reply = parseReply(resultJson);
    if (reply.ok) call.resolve(reply.value);
    else call.reject(new Error(reply.error));
  }

  function dispatch(json: string): void {
    const event = parseJson(json);
    if (!isRecord(event)) return;
    const name = event['type'];
    if (typeof name !== 'string' || !Object.hasOwn(PAYLOAD_MEMBER, name)) return;
    const type = name as HostEventType;
    const payload = event[PAYLOAD_MEMBER[type]];
    if (!isRecord(payload)) return;
    // A copy, so a listener may unsubscribe while the event is delivered.
    for (const listener of [...(listeners.get(type) ?? [])]) listener(payload);
  }

  function ready(): Promise<BridgeObject> {
    bridge ??= connect().then((object) => {
      object.replied.connect(settle);
      object.event.connect(dispatch);
      return object;
    });
    return bridge;
  }

  return {
    call<T>(method: string, args: Record<string, unknown> = {}): Promise<T> {
      const id = nextId++;
      const argsJson = JSON.stringify(args);
      return ready().then(
        (object) =>
          new Promise<T>((resolve, reject) => {
            pending.set(id, { resolve: resolve as (value: unknown) => void, reject });
            try {
              object.request(id, method, argsJson);
            } catch (error) {
              pending.delete(id);
              throw error;
            }
          }),
      );
    },

    on<K extends HostEventType>(type: K, listener: HostListener<K>): () => void {
      const set = listeners.get(type) ?? new Set();
      listeners.set(type, set);
      set.add(listener);
      // Events flow only once the channel is open; without a host there are none to wait for.
      ready().catch(() => undefined);
      return () => {
        set.delete(listener);
      };
    },
  };
}
