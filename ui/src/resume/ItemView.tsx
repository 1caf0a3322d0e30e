import type { ReactNode } from 'react';

import { renderInline } from './inline';
import { normalizeCustomItem, textOf } from './model';

type Item = Record<string, unknown>;

/** The non-empty bullet texts as an `rv-bullets` list; nothing when there are none. */
export function BulletList({ items }: { items: unknown }) {
  if (!Array.isArray(items)) return null;
  const bullets = items.filter((bullet) => textOf(bullet) !== '');
  if (bullets.length === 0) return null;
  return (
    <ul className="rv-bullets">
      {bullets.map((bullet, index) => (
        <li key={index}>{renderInline(textOf(bullet))}</li>
      ))}
    </ul>
  );
}

/** One item of a custom section (or of a section type the renderer does not know). */
export function CustomItem({ item }: { item: Item }) {
  const { leftBold = '', rightPlain = '', leftPlain = '', bullets } = normalizeCustomItem(item);
  return (
    <div className="rv-entry rv-custom-entry">
      {(leftBold !== '' || rightPlain !== '') && (
        <div className="rv-custom-row">
          <strong className="rv-custom-left-bold">{renderInline(leftBold)}</strong>
          <span className="rv-custom-right">{renderInline(rightPlain)}</span>
        </div>
      )}
      {leftPlain !== '' && <div className="rv-custom-plain">{renderInline(leftPlain)}</div>}
      {bullets !== undefined && (
        <ul className="rv-bullets">
          {bullets.map((bullet, index) => (
            <li key={index}>{renderInline(bullet)}</li>
          ))}
        </ul>
      )}
    </div>
  );
}

function HeadRow({ title, dates }: { title: ReactNode; dates: string }) {
  return (
    <div className="rv-entry-head">
      <strong>{title}</strong>
      <span className="rv-dates">{dates}</span>
    </div>
  );
}

/** "start — end", the separator shown even when both ends are empty. */
function dateRange(item: Item): string {
  return `${textOf(item['start'])} — ${textOf(item['end'])}`;
}

/** A bold main part with " · " and a second part when that part is non-empty. */
function joinedTitle(main: unknown, extra: unknown): string {
  const second = textOf(extra);
  return second !== '' ? `${textOf(main)} · ${second}` : textOf(main);
}

function Note({ note }: { note: unknown }) {
  const text = textOf(note);
  return text !== '' ? <div className="rv-custom-plain">{renderInline(text)}</div> : null;
}

function Entry({ children }: { children: ReactNode }) {
  return <div className="rv-entry">{children}</div>;
}

function educationItem(item: Item) {
  const sub = [item['degree'], item['major']].map(textOf).filter((text) => text !== '');
  return (
    <Entry>
      <HeadRow title={textOf(item['school'])} dates={dateRange(item)} />
      <div className="rv-sub">{sub.join(' · ')}</div>
      <Note note={item['note']} />
      <BulletList items={item['highlights']} />
    </Entry>
  );
}

function experienceItem(item: Item) {
  const location = textOf(item['location']);
  return (
    <Entry>
      <HeadRow title={joinedTitle(item['company'], item['title'])} dates={dateRange(item)} />
      {location !== '' && <div className="rv-sub">{renderInline(location)}</div>}
      <Note note={item['note']} />
      <BulletList items={item['highlights']} />
    </Entry>
  );
}

function projectItem(item: Item) {
  return (
    <Entry>
      <HeadRow title={joinedTitle(item['name'], item['role'])} dates={dateRange(item)} />
      <Note note={item['note']} />
      <BulletList items={item['highlights']} />
    </Entry>
  );
}

function skillItem(item: Item) {
  const category = textOf(item['category']);
  return (
    <Entry>
      {category !== '' && <strong>{category}：</strong>}
      {renderInline(textOf(item['items']))}
    </Entry>
  );
}

function datedItem(item: Item) {
  const description = textOf(item['description']);
  return (
    <Entry>
      <HeadRow title={textOf(item['name'])} dates={textOf(item['date'])} />
      <div className="rv-sub">{textOf(item['issuer'])}</div>
      {description !== '' && <p>{renderInline(description)}</p>}
    </Entry>
  );
}

function publicationItem(item: Item) {
  return (
    <Entry>
      <strong>{textOf(item['title'])}</strong>
      <div className="rv-sub">{`${textOf(item['venue'])} · ${textOf(item['date'])}`}</div>
    </Entry>
  );
}

function interestItem(item: Item) {
  const description = textOf(item['description']);
  return (
    <li>
      {textOf(item['name'])}
      {description !== '' && <>：{renderInline(description)}</>}
    </li>
  );
}

const ITEM_DRAWERS: Record<string, (item: Item) => ReactNode> = {
  summary: (item) => (
    <Entry>
      <p>{renderInline(textOf(item['content']))}</p>
    </Entry>
  ),
  education: educationItem,
  experience: experienceItem,
  project: projectItem,
  skill: skillItem,
  certificate: datedItem,
  award: datedItem,
  language: (item) => <li>{`${textOf(item['language'])} — ${textOf(item['level'])}`}</li>,
  publication: publicationItem,
  interest: interestItem,
};

/**
 * One item drawn by its section type. Items come in their `rv-entry` wrapper, except the list
 * items of "language" and "interest", which their section lists directly.
 */
export function ItemView({ type, item }: { type: string; item: Item }) {
  const draw = Object.hasOwn(ITEM_DRAWERS, type) ? ITEM_DRAWERS[type] : undefined;
  return draw !== undefined ? draw(item) : <CustomItem item={item} />;
}
