import { useCatalog } from '../state/catalog';
import { SyncedInput, SyncedTextArea } from '../kit/SyncedField';
import type { ArchiveEditor } from './archiveEditor';
import { linesOf, textOf } from './fieldText';
import type { SectionItem } from '../bridge';

interface ItemEditorProps {
  sectionId: string;
  sectionType: string;
  index: number;
  item: SectionItem;
  editor: ArchiveEditor;
}

/**
 * The fields of one item, by its section's kind as the catalogue lists them; a kind without a
 * form shows none.
 */
export function ItemEditor({ sectionId, sectionType, index, item, editor }: ItemEditorProps) {
  const fields = useCatalog()?.sectionKinds.find((kind) => kind.type === sectionType)?.fields;
  if (fields === undefined) return null;
  const at = { sectionId, index };

  return (
    <div className="item-fields">
      {fields.map((spec) => (
        <label key={spec.field} className={spec.kind === 'line' ? 'field' : 'field field-wide'}>
          <span className="field-label">{spec.label}</span>
          {spec.kind === 'line' && (
            <SyncedInput
              type="text"
              value={textOf(item[spec.field])}
              onCommit={(value) =>
                editor.commit({ kind: 'itemField', ...at, field: spec.field, value })
              }
            />
          )}
          {spec.kind === 'text' && (
            <SyncedTextArea
              rows={spec.rows}
              value={textOf(item[spec.field])}
              onCommit={(value) =>
                editor.commit({ kind: 'itemField', ...at, field: spec.field, value })
              }
            />
          )}
          {spec.kind === 'list' && (
            <SyncedTextArea
              rows={spec.rows}
              value={linesOf(item[spec.field])}
              onCommit={(text) =>
                editor.commit({ kind: 'itemList', ...at, field: spec.field, text, final: false })
              }
              onBlur={(event) =>
                editor.apply({
                  kind: 'itemList',
                  ...at,
                  field: spec.field,
                  text: event.target.value,
                  final: true,
                })
              }
            />
          )}
        </label>
      ))}
    </div>
  );
}
