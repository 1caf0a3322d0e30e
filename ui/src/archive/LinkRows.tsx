import { SyncedInput } from '../kit/SyncedField';
import type { ArchiveEditor } from './archiveEditor';
import { listOf, textOf } from './fieldText';
import type { ProfileLink } from '../bridge';
import { FieldGroup } from '../kit/FieldGroup';

const emptyLink = (): ProfileLink => ({ label: '', url: '' });

/**
 * The rows to show for the stored links: at least one, so there is always a row to type
 * into. Each row keeps the link's other members, which are written back with it.
 */
function shownLinks(stored: unknown): ProfileLink[] {
  const links = listOf<unknown>(stored).map((link) =>
    typeof link === 'object' && link !== null ? { ...emptyLink(), ...link } : emptyLink(),
  );
  return links.length > 0 ? links : [emptyLink()];
}

interface LinkRowsProps {
  links: unknown;
  editor: ArchiveEditor;
}

/** The profile's links, one row each; every change writes the whole shown list back. */
export function LinkRows({ links, editor }: LinkRowsProps) {
  const rows = shownLinks(links);
  const change = (index: number, field: 'label' | 'url', text: string) =>
    editor.commit({
      kind: 'links',
      links: rows.map((row, at) => (at === index ? { ...row, [field]: text } : row)),
    });

  return (
    <FieldGroup className="link-rows">
      {rows.map((row, index) => (
        <div key={index} className="link-row">
          <SyncedInput
            type="text"
            placeholder="标签"
            value={textOf(row.label)}
            onCommit={(text) => change(index, 'label', text)}
          />
          <SyncedInput
            type="text"
            placeholder="URL"
            value={textOf(row.url)}
            onCommit={(text) => change(index, 'url', text)}
          />
          <button
            type="button"
            className="icon-button button-danger"
            aria-label="删除链接"
            title="删除链接"
            disabled={rows.length === 1}
            onClick={() => editor.apply({ kind: 'deleteLink', index })}
          >
            ×
          </button>
        </div>
      ))}
      <button
        type="button"
        className="icon-button"
        aria-label="添加链接"
        title="添加链接"
        onClick={() => editor.apply({ kind: 'links', links: [...rows, emptyLink()] })}
      >
        +
      </button>
    </FieldGroup>
  );
}
