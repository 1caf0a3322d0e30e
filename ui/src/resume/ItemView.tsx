import { memo } from 'react';
import type { ReactNode } from 'react';

import { shownDate, skillSeparatorsOf, useDocumentLanguage } from './documentLanguage';
import { EditableText, usePageEditing } from './EditableText';
import { bulletTexts, editKey } from './editing';
import type { ItemAt } from './editing';
import type { EditTarget } from '../bridge';
import { renderInline } from './inline';
import { normalizeCustomItem, textOf } from './model';

type Item = Record<string, unknown>;

/** The texts of one item, each editable where the preview shows it. */
interface ItemFields {
  item: Item;
  at: ItemAt;
}

function targetOf(at: ItemAt, field: string): EditTarget {
  return { kind: 'itemField', ...at, field };
}

/** A field as plain text. */
function Plain({ item, at, field }: ItemFields & { field: string }) {
  return <EditableText target={targetOf(at, field)} text={textOf(item[field])} />;
}

/** A date field, drawn as the document's language writes dates; editing opens it as stored. */
function DateField({ item, at, field }: ItemFields & { field: string }) {
  const language = useDocumentLanguage();
  return (
    <EditableText
      target={targetOf(at, field)}
      text={textOf(item[field])}
      shownAs={(text) => shownDate(text, language)}
    />
  );
}

/** A field through the link syntax; editing shows the text as stored. */
function Inline({ item, at, field }: ItemFields & { field: string }) {
  const text = textOf(item[field]);
  return (
    <EditableText target={targetOf(at, field)} text={text}>
      {renderInline(text)}
    </EditableText>
  );
}

interface BulletListProps {
  items: unknown;
  /** Where the list is stored: the item and its list field. */
  at?: ItemAt & { field: string };
}

/**
 * The non-empty bullet texts as an `rv-bullets` list; nothing when there are none. While a new
 * bullet is being written after one of them, it shows in its place.
 */
export function BulletList({ items, at }: BulletListProps) {
  const editing = usePageEditing();
  const texts = Array.isArray(items) ? items.map(textOf) : [];
  const shown = texts.flatMap((text, index) => (text !== '' ? [index] : []));
  if (shown.length === 0) return null;
  const bulletTarget = (bullet: number, insert = false): EditTarget | null =>
    at === undefined ? null : { kind: 'bullet', ...at, bullet, ...(insert ? { insert } : {}) };
  // A new bullet being written goes in before the one now at its position.
  const draftAt = [...texts.keys(), texts.length].find((index) => {
    const target = bulletTarget(index, true);
    return target !== null && editing?.editingKey === editKey(target);
  });
  const rows = shown.map((index) => {
    const target = bulletTarget(index);
    const text = texts[index] ?? '';
    return (
      <li key={index}>
        {target === null ? (
          renderInline(text)
        ) : (
          <EditableText target={target} text={text}>
            {renderInline(text)}
          </EditableText>
        )}
      </li>
    );
  });
  if (draftAt !== undefined) {
    const position = shown.filter((index) => index < draftAt).length;
    rows.splice(
      position,
      0,
      <li key="draft" data-no-export="">
        <EditableText target={bulletTarget(draftAt, true)!} text="" />
      </li>,
    );
  }
  return <ul className="rv-bullets">{rows}</ul>;
}

/** One item of a custom section (or of a section type the renderer does not know). */
export function CustomItem({ item, at }: ItemFields) {
  const { leftBold = '', rightPlain = '', leftPlain = '', bullets } = normalizeCustomItem(item);
  return (
    <div className="rv-entry rv-custom-entry">
      {(leftBold !== '' || rightPlain !== '') && (
        <div className="rv-custom-row">
          <strong className="rv-custom-left-bold">
            <Inline item={{ leftBold }} at={at} field="leftBold" />
          </strong>
          <span className="rv-custom-right">
            <Inline item={{ rightPlain }} at={at} field="rightPlain" />
          </span>
        </div>
      )}
      {leftPlain !== '' && (
        <div className="rv-custom-plain">
          <Inline item={{ leftPlain }} at={at} field="leftPlain" />
        </div>
      )}
      {/* The stored list, so each bullet keeps its place for editing. */}
      {bullets !== undefined && (
        <BulletList items={bulletTexts(item['bullets'])} at={{ ...at, field: 'bullets' }} />
      )}
    </div>
  );
}

function HeadRow({ title, dates }: { title: ReactNode; dates: ReactNode }) {
  return (
    <div className="rv-entry-head">
      <strong>{title}</strong>
      <span className="rv-dates">{dates}</span>
    </div>
  );
}

/** "start — end", the separator shown even when both ends are empty. */
function DateRange(fields: ItemFields) {
  return (
    <>
      <DateField {...fields} field="start" /> — <DateField {...fields} field="end" />
    </>
  );
}

/** A bold main part with " · " and a second part when that part is non-empty. */
function JoinedTitle({ main, extra, ...fields }: ItemFields & { main: string; extra: string }) {
  return (
    <>
      <Plain {...fields} field={main} />
      {textOf(fields.item[extra]) !== '' && (
        <>
          {' · '}
          <Plain {...fields} field={extra} />
        </>
      )}
    </>
  );
}

function Note(fields: ItemFields) {
  return textOf(fields.item['note']) !== '' ? (
    <div className="rv-custom-plain">
      <Inline {...fields} field="note" />
    </div>
  ) : null;
}

function Highlights({ item, at }: ItemFields) {
  return <BulletList items={item['highlights']} at={{ ...at, field: 'highlights' }} />;
}

function Entry({ children }: { children: ReactNode }) {
  return <div className="rv-entry">{children}</div>;
}

function EducationItem(fields: ItemFields) {
  const sub = ['degree', 'major'].filter((field) => textOf(fields.item[field]) !== '');
  return (
    <Entry>
      <HeadRow title={<Plain {...fields} field="school" />} dates={<DateRange {...fields} />} />
      <div className="rv-sub">
        {sub.map((field, index) => (
          <span key={field}>
            {index > 0 && ' · '}
            <Plain {...fields} field={field} />
          </span>
        ))}
      </div>
      <Note {...fields} />
      <Highlights {...fields} />
    </Entry>
  );
}

function ExperienceItem(fields: ItemFields) {
  return (
    <Entry>
      <HeadRow
        title={<JoinedTitle {...fields} main="company" extra="title" />}
        dates={<DateRange {...fields} />}
      />
      {textOf(fields.item['location']) !== '' && (
        <div className="rv-sub">
          <Inline {...fields} field="location" />
        </div>
      )}
      <Note {...fields} />
      <Highlights {...fields} />
    </Entry>
  );
}

function ProjectItem(fields: ItemFields) {
  return (
    <Entry>
      <HeadRow
        title={<JoinedTitle {...fields} main="name" extra="role" />}
        dates={<DateRange {...fields} />}
      />
      <Note {...fields} />
      <Highlights {...fields} />
    </Entry>
  );
}

/**
 * "类别：技能（熟练程度）" ("Category: skills (level)" in English); the level alone after the
 * category when no skill is listed.
 */
function SkillItem(fields: ItemFields) {
  const skills = textOf(fields.item['items']);
  const { afterCategory, levelOpen, levelClose } = skillSeparatorsOf(useDocumentLanguage());
  return (
    <Entry>
      {textOf(fields.item['category']) !== '' && (
        <strong>
          <Plain {...fields} field="category" />
          {afterCategory}
        </strong>
      )}
      <Inline {...fields} field="items" />
      {textOf(fields.item['level']) !== '' &&
        (skills === '' ? (
          <Plain {...fields} field="level" />
        ) : (
          <>
            {levelOpen}
            <Plain {...fields} field="level" />
            {levelClose}
          </>
        ))}
    </Entry>
  );
}

function DatedItem(fields: ItemFields) {
  return (
    <Entry>
      <HeadRow
        title={<Plain {...fields} field="name" />}
        dates={<DateField {...fields} field="date" />}
      />
      <div className="rv-sub">
        <Plain {...fields} field="issuer" />
      </div>
      {textOf(fields.item['description']) !== '' && (
        <p>
          <Inline {...fields} field="description" />
        </p>
      )}
    </Entry>
  );
}

function PublicationItem(fields: ItemFields) {
  return (
    <Entry>
      <strong>
        <Plain {...fields} field="title" />
      </strong>
      <div className="rv-sub">
        <Plain {...fields} field="venue" /> · <DateField {...fields} field="date" />
      </div>
    </Entry>
  );
}

function InterestItem(fields: ItemFields) {
  return (
    <li>
      <Plain {...fields} field="name" />
      {textOf(fields.item['description']) !== '' && (
        <>
          ：<Inline {...fields} field="description" />
        </>
      )}
    </li>
  );
}

const ITEM_DRAWERS: Record<string, (fields: ItemFields) => ReactNode> = {
  summary: (fields) => (
    <Entry>
      <p>
        <Inline {...fields} field="content" />
      </p>
    </Entry>
  ),
  education: EducationItem,
  experience: ExperienceItem,
  project: ProjectItem,
  skill: SkillItem,
  certificate: DatedItem,
  award: DatedItem,
  language: (fields) => (
    <li>
      <Plain {...fields} field="language" /> — <Plain {...fields} field="level" />
    </li>
  ),
  publication: PublicationItem,
  interest: InterestItem,
};

interface ItemViewProps {
  type: string;
  item: Item;
  /** Where the item is stored, for editing it in place. */
  at: ItemAt;
}

/**
 * One item drawn by its section type. Items come in their `rv-entry` wrapper, except the list
 * items of "language" and "interest", which their section lists directly.
 */
export const ItemView = memo(
  function ItemView({ type, item, at }: ItemViewProps) {
    const draw = Object.hasOwn(ITEM_DRAWERS, type) ? ITEM_DRAWERS[type] : undefined;
    return draw !== undefined ? draw({ item, at }) : <CustomItem item={item} at={at} />;
  },
  // The core's mirror keeps an unchanged item the same object: only a changed one draws again.
  (before, after) =>
    before.type === after.type &&
    before.item === after.item &&
    before.at.sectionId === after.at.sectionId &&
    before.at.item === after.at.item,
);
