import type { ImportChoice } from '../bridge';
import { ChoiceButtons } from '../kit/ChoiceButtons';
import type { Choice } from '../kit/ChoiceButtons';
import { Dialog } from '../kit/Dialog';

/** How each choice the core offers reads; the first way to a new archive is the primary one. */
const CHOICE_BUTTONS: Record<ImportChoice, Omit<Choice<ImportChoice>, 'choice'>> = {
  save_then_new: { label: '新建并保存当前档案', primary: true },
  discard_then_new: { label: '新建并不保存当前档案' },
  new: { label: '新建档案', primary: true },
  merge: { label: '合并入当前档案' },
  cancel: { label: '取消导入' },
};

interface ImportChoiceDialogProps {
  /** The open archive as the core names it. */
  archiveLabel: string;
  /** The choices the core offers, in order. */
  choices: readonly ImportChoice[];
  onChoose: (choice: ImportChoice) => void;
}

/**
 * The modal "导入简历": asks what becomes of the open archive when an import arrives. A click
 * on the backdrop does not close it; the close button and Escape cancel the import.
 */
export function ImportChoiceDialog({ archiveLabel, choices, onChoose }: ImportChoiceDialogProps) {
  return (
    <Dialog title="导入简历" onClose={() => onChoose('cancel')}>
      <p className="import-choice-text">
        当前已打开档案「{archiveLabel}」。请选择如何处理导入内容：
      </p>
      <ChoiceButtons
        choices={choices.map((choice) => ({ choice, ...CHOICE_BUTTONS[choice] }))}
        onChoose={onChoose}
      />
    </Dialog>
  );
}
