import { Fragment, memo } from 'react';

import { AvatarImage } from './AvatarImage';
import { EditableText } from './EditableText';
import { ExternalLink } from './inline';
import { textOf } from './model';
import type { ResumeDocument } from '../bridge';
import { useCatalog } from '../state/catalog';

export type AvatarPosition = 'left' | 'right' | 'top';

/** A profile link's target: web addresses as they are, anything else gets https:// in front. */
export function profileLinkTarget(url: string): string {
  return /^https?:\/\//i.test(url) ? url : `https://${url}`;
}

// A wrapped contact line breaks after a dot, never before one: no line starts with "·".
const CONTACT_SEPARATOR = '\u00a0· ';

/**
 * The non-empty contact fields in the catalogue's order, joined by middle dots, each editable.
 */
function ContactLine({ profile }: { profile: Record<string, unknown> }) {
  const contactLine = useCatalog()?.contactLine ?? [];
  const shown = contactLine.filter((field) => textOf(profile[field]) !== '');
  return (
    <div className="rv-contact">
      {shown.map((field, index) => (
        <Fragment key={field}>
          {index > 0 && CONTACT_SEPARATOR}
          <EditableText target={{ kind: 'profile', field }} text={textOf(profile[field])} />
        </Fragment>
      ))}
    </div>
  );
}

function LinkRow({ links }: { links: unknown }) {
  if (!Array.isArray(links) || links.length === 0) return null;
  return (
    <div className="rv-links">
      {links.map((link: Record<string, unknown> | null, index) => {
        const label = textOf(link?.['label']);
        const url = textOf(link?.['url']);
        if (label === '' && url === '') return null;
        const part = label !== '' ? 'label' : 'url';
        return (
          <ExternalLink key={index} href={profileLinkTarget(url)}>
            <EditableText
              target={{ kind: 'link', index, part }}
              text={label !== '' ? label : url}
            />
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

function sameHeader(before: ResumeHeaderProps, after: ResumeHeaderProps): boolean {
  return (
    before.avatarPosition === after.avatarPosition &&
    before.measuring === after.measuring &&
    before.document.content?.profile === after.document.content?.profile &&
    before.document.avatarDataUrl === after.document.avatarDataUrl &&
    before.document.theme === after.document.theme
  );
}

/**
 * Name, contact line, links and avatar of a resume. Drawn again only when what it shows
 * changes: the profile, the picture or the theme.
 */
export const ResumeHeader = memo(function ResumeHeader({
  document,
  avatarPosition,
  measuring = false,
}: ResumeHeaderProps) {
  const profile = document.content?.profile ?? {};
  const name = textOf(profile['name']);
  const avatarTheme = measuring ? { ...document.theme, avatarDuotone: false } : document.theme;
  const avatar = <AvatarImage dataUrl={document.avatarDataUrl} theme={avatarTheme} />;
  return (
    <header className={`rv-header rv-header-avatar-${avatarPosition}`}>
      {avatarPosition === 'left' && avatar}
      <div className="rv-header-text">
        {avatarPosition === 'top' && avatar}
        <h1 className="rv-name">
          <EditableText target={{ kind: 'profile', field: 'name' }} text={name}>
            {name !== '' ? name : '姓名'}
          </EditableText>
        </h1>
        <ContactLine profile={profile} />
        <LinkRow links={profile['links']} />
      </div>
      {avatarPosition === 'right' && avatar}
    </header>
  );
}, sameHeader);
