import type { ReactNode } from 'react';

import { isOpenableAddress } from '../kit/externalLinks';

// Two asterisks, at least one character that is no asterisk, two asterisks.
const LINK_PATTERN = /\*\*([^*]+)\*\*/g;

/** Where a link written in body text points: web and mail addresses as they are, else https. */
export function inlineLinkTarget(enclosed: string): string {
  const target = enclosed.trim();
  return /^(https?:|mailto:)/i.test(target) ? target : `https://${target}`;
}

/**
 * Opens in a new browsing context and sends no referrer. Only an address the system opener
 * takes (http, https, mailto, tel) becomes a link; any other shows as plain text.
 */
export function ExternalLink({ href, children }: { href: string; children: ReactNode }) {
  if (!isOpenableAddress(href)) return <>{children}</>;
  return (
    <a href={href} target="_blank" rel="noreferrer noopener">
      {children}
    </a>
  );
}

/** Text with its links: each pair of double asterisks around a link becomes a hyperlink. */
export function renderInline(text: unknown): ReactNode[] {
  if (typeof text !== 'string' || text === '') return [];
  const runs: ReactNode[] = [];
  let plainFrom = 0;
  for (const match of text.matchAll(LINK_PATTERN)) {
    const enclosed = match[1] ?? '';
    if (match.index > plainFrom) runs.push(text.slice(plainFrom, match.index));
    runs.push(
      <ExternalLink key={match.index} href={inlineLinkTarget(enclosed)}>
        {enclosed}
      </ExternalLink>,
    );
    plainFrom = match.index + match[0].length;
  }
  if (plainFrom < text.length) runs.push(text.slice(plainFrom));
  return runs;
}
