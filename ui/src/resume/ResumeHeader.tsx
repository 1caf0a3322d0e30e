import { AvatarImage } from './AvatarImage';
import { ExternalLink } from './inline';
import { textOf } from './model';
import type { ResumeDocument } from './types';

export type AvatarPosition = 'left' | 'right' | 'top';

const CONTACT_FIELDS = ['phone', 'email', 'city', 'gender', 'birthday', 'politicalStatus'];

/** The non-empty contact fields in their fixed order, joined by middle dots. */
export function contactLine(profile: Record<string, unknown>): string {
  return CONTACT_FIELDS.map((field) => textOf(profile[field]))
    .filter((text) => text !== '')
    .join(' · ');
}

/** A profile link's target: web addresses as they are, anything else gets https:// in front. */
export function profileLinkTarget(url: string): string {
  return /^https?:\/\//i.test(url) ? url : `https://${url}`;
}

function LinkRow({ links }: { links: unknown }) {
  if (!Array.isArray(links) || links.length === 0) return null;
  return (
    <div className="rv-links">
      {links.map((link: Record<string, unknown> | null, index) => {
        const label = textOf(link?.['label']);
        const url = textOf(link?.['url']);
        if (label === '' && url === '') return null;
        return (
          <ExternalLink key={index} href={profileLinkTarget(url)}>
            {label !== '' ? label : url}
          </ExternalLink>
        );
      })}
    </div>
  );
}

interface ResumeHeaderProps {
  document: ResumeDocument;
  avatarPosition: AvatarPosition;
  /** Draws the avatar untoned: a header that is only measured needs its size, not its colours. */
  measuring?: boolean;
}

/** Name, contact line, links and avatar of a resume. */
export function ResumeHeader({ document, avatarPosition, measuring = false }: ResumeHeaderProps) {
  const profile = document.content?.profile ?? {};
  const name = textOf(profile['name']);
  const avatarTheme = measuring ? { ...document.theme, avatarDuotone: false } : document.theme;
  const avatar = <AvatarImage dataUrl={document.avatarDataUrl} theme={avatarTheme} />;
  return (
    <header className={`rv-header rv-header-avatar-${avatarPosition}`}>
      {avatarPosition === 'left' && avatar}
      <div className="rv-header-text">
        {avatarPosition === 'top' && avatar}
        <h1 className="rv-name">{name !== '' ? name : '姓名'}</h1>
        <div className="rv-contact">{contactLine(profile)}</div>
        <LinkRow links={profile['links']} />
      </div>
      {avatarPosition === 'right' && avatar}
    </header>
  );
}
