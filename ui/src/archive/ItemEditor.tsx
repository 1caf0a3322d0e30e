import { SyncedInput, SyncedTextArea } from '../app/SyncedField';
import type { ArchiveEditor } from './archiveEditor';
import { linesOf, textOf } from './fieldText';
import type { SectionItem } from './types';

/** One field of an item editor: a single line, a paragraph, or a list typed one entry a line. */
type ItemField =
  | { kind: 'line'; label: string; field: string }
  | { kind: 'text' | 'list'; label: string; field: string; rows: number };

const line = (label: string, field: string): ItemField => ({ kind: 'line', label, field });
const paragraph = (label: string, field: string, rows: number): ItemField => ({
  kind: 'text',
  label,
  field,
  rows,
});
const list = (label: string, field: string): ItemField => ({ kind: 'list', label, field, rows: 3 });

const START = line('开始', 'start');
const END = line('结束', 'end');
const NOTE = paragraph('说明', 'note', 2);
const HIGHLIGHTS = list('要点（每行一条）', 'highlights');

/** The fields of each section kind's items, in the order they are shown. */
const ITEM_FIELDS: Record<string, readonly ItemField[]> = {
  summary: [paragraph('总结内容', 'content', 4)],
  education: [
    line('学校', 'school'),
    line('学历', 'degree'),
    line('专业', 'major'),
    START,
    END,
    NOTE,
    HIGHLIGHTS,
  ],
  experience: [
    line('公司', 'company'),
    line('职位', 'title'),
    line('地点', 'location'),
    START,
    END,
    NOTE,
    HIGHLIGHTS,
  ],
  project: [line('项目名', 'name'), line('角色', 'role'), START, END, NOTE, HIGHLIGHTS],
  skill: [line('类别', 'category'), line('技能列表', 'items')],
  language: [line('语言', 'language'), line('水平', 'level')],
  interest: [line('兴趣', 'name'), line('说明', 'description')],
  certificate: [line('名称', 'name'), line('颁发方', 'issuer'), line('日期', 'date')],
  award: [
    line('名称', 'name'),
    line('颁发方', 'issuer'),
    line('日期', 'date'),
    line('说明', 'description'),
  ],
  publication: [
    line('标题', 'title'),
    line('刊物/会议', 'venue'),
    line('日期', 'date'),
    line('链接', 'url'),
  ],
  custom: [
    line('左粗体', 'leftBold'),
    line('右文本', 'rightPlain'),
    line('左文本', 'leftPlain'),
    list('要点（每行一条）', 'bullets'),
  ],
};

interface ItemEditorProps {
  sectionId: string;
  sectionType: string;
  index: number;
  item: SectionItem;
  editor: ArchiveEditor;
}

/** The fields of one item, by its section's kind; a kind without a form shows none. */
export function ItemEditor({ sectionId, sectionType, index, item, editor }: ItemEditorProps) {
  const fields = Object.hasOwn(ITEM_FIELDS, sectionType) ? ITEM_FIELDS[sectionType] : undefined;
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
