import { useEffect, useRef } from 'react';
import type { ReactNode } from 'react';

import { useCatalog } from '../state/catalog';
import { SyncedInput } from '../kit/SyncedField';
import type { ArchiveEditor } from './archiveEditor';
import { itemTitleOf, listOf, textOf } from './fieldText';
import { ItemEditor } from './ItemEditor';
import { ReorderList } from './ReorderList';
import type { ArchiveSection, SectionItem } from '../bridge';

interface SectionCardProps {
  section: ArchiveSection;
  /** The drag handle of the section list, placed at the head of the card. */
  handle: ReactNode;
  collapsed: boolean;
  onToggleCollapsed: () => void;
  editor: ArchiveEditor;
}

/** One section: its title, kind and, unless collapsed, its items in a reorderable list. */
export function SectionCard({
  section,
  handle,
  collapsed,
  onToggleCollapsed,
  editor,
}: SectionCardProps) {
  const sectionId = section.id;
  const sectionKinds = useCatalog()?.sectionKinds ?? [];
  const kind = sectionKinds.find((entry) => entry.type === section.type);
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
          onClick={onToggleCollapsed}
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
            renderItem={(item, index, itemHandle) => (
              <div className="item-block">
                <div className="item-head">
                  {itemHandle}
                  <span className="item-label">
                    {`条目 ${index + 1}`}
                    <span className="item-title">
                      {itemTitleOf(section.type, item, sectionKinds)}
                    </span>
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
                  sectionType={section.type}
                  index={index}
                  item={item}
                  editor={editor}
                />
              </div>
            )}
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
