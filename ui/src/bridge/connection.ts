import { createHost } from './client';
import { connectQtBridge } from './transport';

/** The one client of the host's bridge for this page. */
export const host = createHost(connectQtBridge);
