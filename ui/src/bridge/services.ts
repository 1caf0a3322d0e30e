import { createHost } from './client';
import { connectQtBridge } from './transport';

/** The one client of the host's bridge for this page. */
export const host = createHost(connectQtBridge);

/** The application's identity as the host reports it. */
export interface AppInfo {
  name: string;
  version: string;
  identifier: string;
  description: string;
}

/** Hands an http, https, mailto or tel address to the system's default handler. */
export function openInBrowser(url: string): Promise<void> {
  return host.call<void>('host.openInBrowser', { url });
}

export function appInfo(): Promise<AppInfo> {
  return host.call<AppInfo>('app.info');
}
