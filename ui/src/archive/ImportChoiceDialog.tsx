import { ChoiceButtons } from '../kit/ChoiceButtons';
import type { Choice } from '../kit/ChoiceButtons';
import { Dialog } from '../kit/Dialog';

/**
 * What to do with an imported archive while another archive is open: "new" opens it as a new
 * archive when the open one has nothing unsaved, so there is nothing to save or discard.
 */
export type ImportChoice = 'save_then_new' | 'discard_then_new' | 'new' | 'merge' | 'cancel';

const MERGE_OR_CANCEL: Choice<ImportChoice>[] = [
  { choice: 'merge', label: '合并入当前档案' },
  { choice: 'cancel', label: '取消导入' },
];

// Saving is asked about only while the open archive has unsaved changes.
const UNSAVED_CHOICES: Choice<ImportChoice>[] = [
  { choice: 'save_then_new', label: '新建并保存当前档案', primary: true },
  { choice: 'discard_then_new', label: '新建并不保存当前档案' },
  ...MERGE_OR_CANCEL,
];

const SAVED_CHOICES: Choice<ImportChoice>[] = [
  { choice: 'new', label: '新建档案', primary: true },
  ...MERGE_OR_CANCEL,
];

interface ImportChoiceDialogProps {
  open: boolean;
  /** The open archive's name or profile name; "" when it has neither. */
  archiveLabel: string;
  /** The open archive has unsaved changes. */
  dirty: boolean;
  onChoose: (choice: ImportChoice) => void;
}

/**
 * The modal "导入简历": asks what becomes of the open archive when an import arrives. A click
 * on the backdrop does not close it; the close button and Escape cancel the import.
 */
export function ImportChoiceDialog({
  open,
  archiveLabel,
  dirty,
  onChoose,
}: ImportChoiceDialogProps) {
  if (!open) return null;
  return (
    <Dialog title="导入简历" onClose={() => onChoose('cancel')}>
      <p className="import-choice-text">
        当前已打开档案「{archiveLabel === '' ? '未命名' : archiveLabel}」。请选择如何处理导入内容：
      </p>
      <ChoiceButtons choices={dirty ? UNSAVED_CHOICES : SAVED_CHOICES} onChoose={onChoose} />
    </Dialog>
  );
}
