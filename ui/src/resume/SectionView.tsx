import type { ReactNode } from 'react';

import { EditableText } from './EditableText';
import { ItemView } from './ItemView';
import type { ResumeSection } from '../bridge';

/** A section as drawn on one page: the section and those of its items that fall there. */
export interface SectionGroup {
  section: ResumeSection;
  items: Record<string, unknown>[];
}

function ItemsOf({ group }: { group: SectionGroup }): ReactNode {
  const { type } = group.section;
  const { id, items: sectionItems = [] } = group.section;
  // Items keep their place in the whole section, so an edit finds them on any page.
  const items = group.items.map((item, index) => (
    <ItemView
      key={index}
      type={type}
      item={item}
      at={{ sectionId: id, item: sectionItems.indexOf(item) }}
    />
  ));
  if (type === 'summary') return <div className="rv-summary">{items}</div>;
  if (type === 'skill') return <div className="rv-skills">{items}</div>;
  if (type === 'language' || type === 'interest')
    return <ul className="rv-simple-list">{items}</ul>;
  return items;
}

/** One section group: its title, then its items wrapped by section type. */
export function SectionView({ group }: { group: SectionGroup }) {
  return (
    <section className="rv-section" data-type={group.section.type}>
      <h2 className="rv-section-title">
        <EditableText
          target={{ kind: 'sectionTitle', sectionId: group.section.id }}
          text={group.section.title}
        />
      </h2>
      <ItemsOf group={group} />
    </section>
  );
}

/** Section groups one after another, keyed by section id. */
export function SectionGroups({ groups }: { groups: SectionGroup[] }) {
  return groups.map((group, index) => (
    <SectionView key={`${group.section.id}-${index}`} group={group} />
  ));
}
