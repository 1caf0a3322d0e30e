import { useCallback, useEffect, useRef } from 'react';
import type { ReactNode } from 'react';

import { useCatalog } from '../state/catalog';
import { SyncedInput } from '../kit/SyncedField';
import { FieldGroup } from '../kit/FieldGroup';
import type { ArchiveEditor } from './archiveEditor';
import { itemTitleOf, listOf, textOf } from './fieldText';
import { ItemEditor } from './ItemEditor';
import { ReorderList } from './ReorderList';
import type { ArchiveSection, SectionItem, SectionKind } from '../bridge';

interface SectionCardProps {
  section: ArchiveSection;
  /** The drag handle of the section list, placed at the head of the card. */
  handle: ReactNode;
  collapsed: boolean;
  onToggleCollapsed: (sectionId: string) => void;
  editor: ArchiveEditor;
}

// Until the catalogue has come there are no kinds; one list, so the rows' drawing stays the same.
const NO_KINDS: readonly SectionKind[] = [];

/** One section: its title, kind and, unless collapsed, its items in a reorderable list. */
export function SectionCard({
  section,
  handle,
  collapsed,
  onToggleCollapsed,
  editor,
}: SectionCardProps) {
  const sectionId = section.id;
  const sectionType = section.type;
  const sectionKinds = useCatalog()?.sectionKinds ?? NO_KINDS;
  const kind = sectionKinds.find((entry) => entry.type === sectionType);
  const items = listOf<SectionItem>(section.items);
  // After "添加条目" the new item's first field takes the focus, so the user types straight
  // into it; the "+" keeps it only until the item has arrived.
  const card = useRef<HTMLElement>(null);
  const addedIndex = useRef<number | null>(null);
  useEffect(() => {
    const expected = addedIndex.current;
    if (expected === null || items.length <= expected) return;
    addedIndex.current = null;
    const block = card.current?.querySelectorAll('.item-block')[expected];
    block?.querySelector<HTMLElement>('input, textarea')?.focus();
  }, [items.length]);

  // One drawing for the card's life (until its kind or the catalogue changes): an edit of one
  // item draws that item's row again, not its siblings'.
  const renderItem = useCallback(
    (item: SectionItem, index: number, itemHandle: ReactNode) => (
      <FieldGroup className="item-block">
        <div className="item-head">
          {itemHandle}
          <span className="item-label">
            {`条目 ${index + 1}`}
            <span className="item-title">{itemTitleOf(sectionType, item, sectionKinds)}</span>
          </span>
          <button
            type="button"
            className="icon-button button-danger"
            aria-label="删除条目"
            title="删除条目"
            onClick={() => editor.apply({ kind: 'deleteItem', sectionId, index })}
          >
            ×
          </button>
        </div>
        <ItemEditor
          sectionId={sectionId}
          sectionType={sectionType}
          index={index}
          item={item}
          editor={editor}
        />
      </FieldGroup>
    ),
    [sectionId, sectionType, sectionKinds, editor],
  );

  return (
    <section className="card section-card" ref={card}>
      <header className="section-head">
        {handle}
        <SyncedInput
          type="text"
          className="section-title"
          aria-label="板块标题"
          value={textOf(section.title)}
          onCommit={(title) => editor.commit({ kind: 'sectionTitle', sectionId, title })}
        />
        {kind !== undefined && <span className="kind-chip">{kind.title}</span>}
        <button
          type="button"
          className="icon-button"
          aria-label={collapsed ? '展开板块' : '收起板块'}
          title={collapsed ? '展开板块' : '收起板块'}
          onClick={() => onToggleCollapsed(sectionId)}
        >
          {collapsed ? '▸' : '▾'}
        </button>
        <button
          type="button"
          className="icon-button button-danger"
          aria-label="删除板块"
          title="删除板块"
          onClick={() => editor.apply({ kind: 'deleteSection', sectionId })}
        >
          ×
        </button>
      </header>
      {!collapsed && (
        <div className="section-body">
          <ReorderList
            items={items}
            getKey={(_, index) => `${sectionId}:${index}`}
            onReorder={(from, to) => editor.apply({ kind: 'moveItem', sectionId, from, to })}
            renderItem={renderItem}
          />
          <hr className="section-divider" />
          <button
            type="button"
            className="icon-button"
            aria-label="添加条目"
            title="添加条目"
            onClick={() => {
              addedIndex.current = items.length;
              editor.apply({ kind: 'addItem', sectionId });
            }}
          >
            +
          </button>
        </div>
      )}
    </section>
  );
}
