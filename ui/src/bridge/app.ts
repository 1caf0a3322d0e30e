import type { CoreMirror } from '../app/coreMirror';
import type { Host } from './client';
import { host } from './connection';

/** The core's state as a whole. */
export function appMethods(client: Host) {
  return {
    /** A snapshot of the core's state; later changes arrive as "state" events. */
    state: () => client.call<CoreMirror>('app.state'),
  };
}

export const appApi = appMethods(host);
