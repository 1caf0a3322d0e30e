import { memo } from 'react';
import type { ReactNode } from 'react';

import { useCatalog } from '../state/catalog';
import { shownSectionTitle, useDocumentLanguage } from './documentLanguage';
import { EditableText } from './EditableText';
import { ItemView } from './ItemView';
import type { ResumeSection, SectionKind } from '../bridge';

/** A section as drawn on one page: the section and those of its items that fall there. */
export interface SectionGroup {
  section: ResumeSection;
  items: Record<string, unknown>[];
}

function ItemsOf({ group }: { group: SectionGroup }): ReactNode {
  const { type } = group.section;
  const { id, items: sectionItems = [] } = group.section;
  // Items keep their place in the whole section, so an edit finds them on any page; keyed by
  // it, an item that stays on its page when others move across a page break is kept.
  const places = group.items.map((item) => sectionItems.indexOf(item));
  const items = group.items.map((item, index) => {
    const place = places[index] ?? -1;
    const unique = places.indexOf(place) === index;
    return (
      <ItemView
        key={unique ? place : `${place}-${index}`}
        type={type}
        item={item}
        at={{ sectionId: id, item: place }}
      />
    );
  });
  if (type === 'summary') return <div className="rv-summary">{items}</div>;
  if (type === 'skill') return <div className="rv-skills">{items}</div>;
  if (type === 'language' || type === 'interest')
    return <ul className="rv-simple-list">{items}</ul>;
  return items;
}

const NO_KINDS: readonly SectionKind[] = [];

/** A section's title, in English for a built-in kind's default title in an English resume. */
function SectionTitle({ section }: { section: ResumeSection }) {
  const language = useDocumentLanguage();
  const sectionKinds = useCatalog()?.sectionKinds ?? NO_KINDS;
  return (
    <h2 className="rv-section-title">
      <EditableText
        target={{ kind: 'sectionTitle', sectionId: section.id }}
        text={section.title}
        shownAs={(title) => shownSectionTitle(section.type, title, language, sectionKinds)}
      />
    </h2>
  );
}

/** Whether two groups draw the same: the same section, and the same items in the same order. */
function sameGroup(before: SectionGroup, after: SectionGroup): boolean {
  return (
    before.section === after.section &&
    before.items.length === after.items.length &&
    before.items.every((item, index) => item === after.items[index])
  );
}

/**
 * One section group: its title, then its items wrapped by section type. Pagination makes new
 * groups with every change; a group of the same section and items is not drawn again.
 */
export const SectionView = memo(
  function SectionView({ group }: { group: SectionGroup }) {
    return (
      <section className="rv-section" data-type={group.section.type}>
        <SectionTitle section={group.section} />
        <ItemsOf group={group} />
      </section>
    );
  },
  (before, after) => sameGroup(before.group, after.group),
);

/** Section groups one after another, keyed by section id. */
export function SectionGroups({ groups }: { groups: SectionGroup[] }) {
  return groups.map((group, index) => (
    <SectionView key={`${group.section.id}-${index}`} group={group} />
  ));
}
