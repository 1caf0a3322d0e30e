export type { Host, HostEvents, HostEventType, HostListener } from './client';
export type { AppInfo } from './services';
export { appInfo, host, openInBrowser } from './services';
