import { hostApi } from '../bridge';

/** What the link rule needs to know about one click. */
export interface LinkClick {
  button: number;
  metaKey: boolean;
  altKey: boolean;
  ctrlKey: boolean;
  shiftKey: boolean;
  /** Set when a handler of the page already dealt with the click. */
  defaultPrevented: boolean;
  /** The absolute address of the link clicked on or inside, null without one. */
  href: string | null;
  /** The link's target attribute, null without one. */
  target: string | null;
}

const EXTERNAL_SCHEMES = new Set(['http:', 'https:', 'mailto:', 'tel:']);
const MAIN_BUTTON = 0;

function schemeOf(href: string): string | null {
  try {
    return new URL(href).protocol;
  } catch {
    return null;
  }
}

/** True for an address the system opener takes: it parses, and is http, https, mailto or tel. */
export function isOpenableAddress(href: string): boolean {
  const scheme = schemeOf(href);
  return scheme !== null && EXTERNAL_SCHEMES.has(scheme);
}

function opensNewWindow(click: LinkClick): boolean {
  return click.target?.toLowerCase() === '_blank' || click.ctrlKey || click.shiftKey;
}

/**
 * The address to hand to the system's browser for this click, or null to leave the click to
 * the web view: a main-button click without Meta or Alt, not yet handled, on a link that opens
 * a new window (target _blank, or Ctrl or Shift held) to an http, https, mailto or tel address.
 */
export function externalLinkFor(click: LinkClick): string | null {
  if (click.defaultPrevented || click.button !== MAIN_BUTTON) return null;
  if (click.metaKey || click.altKey || click.href === null) return null;
  if (!opensNewWindow(click)) return null;
  return isOpenableAddress(click.href) ? click.href : null;
}

function clickedLink(event: MouseEvent): Element | null {
  return event.target instanceof Element ? event.target.closest('a[href]') : null;
}

function linkClickOf(event: MouseEvent): LinkClick {
  const link = clickedLink(event);
  const rawHref = link?.getAttribute('href') ?? null;
  let href: string | null = null;
  if (link !== null && rawHref !== null) {
    try {
      href = new URL(rawHref, link.baseURI).href;
    } catch {
      href = null;
    }
  }
  return {
    button: event.button,
    metaKey: event.metaKey,
    altKey: event.altKey,
    ctrlKey: event.ctrlKey,
    shiftKey: event.shiftKey,
    defaultPrevented: event.defaultPrevented,
    href,
    target: link?.getAttribute('target') ?? null,
  };
}

/**
 * Sends qualifying link clicks to the system's browser. Any other click that would open a new
 * window on a link (to an address that does not parse, or to javascript: or data:) does
 * nothing: the web view never sees it. It listens on the window in the bubble phase, so the
 * page's own handlers run first. Returns the function that removes it.
 */
export function installExternalLinks(open: (url: string) => Promise<void> = hostApi.openInBrowser) {
  const onClick = (event: MouseEvent) => {
    const click = linkClickOf(event);
    const url = externalLinkFor(click);
    if (url === null) {
      if (!click.defaultPrevented && clickedLink(event) !== null && opensNewWindow(click))
        event.preventDefault();
      return;
    }
    event.preventDefault();
    // The opener reports nothing of its own to the user.
    open(url).catch(() => undefined);
  };
  window.addEventListener('click', onClick);
  return () => window.removeEventListener('click', onClick);
}
