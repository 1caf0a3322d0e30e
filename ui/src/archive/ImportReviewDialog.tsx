import { Fragment, useState } from 'react';

import { Dialog } from '../kit/Dialog';
import type { ImportReview, ImportReviewEntry, ImportReviewGroup } from '../bridge';
import { acceptedIds, groupCount, reviewBoxes, toggleBox, toggleGroup } from './importReview';
import { useProfileFieldLabel } from './ProfileCard';

/** "merge": the user picks what goes into the open archive; "new": a read-only summary. */
export type ImportReviewMode = 'merge' | 'new';

interface ImportReviewDialogProps {
  review: ImportReview;
  mode: ImportReviewMode;
  /** The way back: "返回" to the import choice, or "取消导入" when there is none. */
  backLabel: string;
  /** Called with the ids to keep (every id in a summary, which has no boxes). */
  onConfirm: (accepted: string[]) => void;
  onBack: () => void;
}

function groupTitle(group: ImportReviewGroup): string {
  if (group.kind === 'profile') return '基本信息';
  if (group.kind === 'links') return '链接';
  return group.title;
}

function EntryText({ group, entry }: { group: ImportReviewGroup; entry: ImportReviewEntry }) {
  const profileFieldLabel = useProfileFieldLabel();
  return (
    <span className="import-review-entry-text">
      {group.kind === 'profile' && (
        <span className="import-review-field">{profileFieldLabel(entry.field)}</span>
      )}
      <span className="import-review-entry-title">{entry.title}</span>
      {entry.detail !== '' && <span className="import-review-entry-detail">{entry.detail}</span>}
    </span>
  );
}

/**
 * What a merge does not take, in one line: "未导入：姓名（档案中已有「…」）、邮箱（…）". Each
 * part names the import's own value on hover.
 */
function NotImportedLine({ review }: { review: ImportReview }) {
  const profileFieldLabel = useProfileFieldLabel();
  if (review.notImported.length === 0) return null;
  return (
    <p className="import-review-kept">
      未导入：
      {review.notImported.map((kept, index) => (
        <Fragment key={kept.field}>
          {index > 0 && '、'}
          <span title={`导入内容中为「${kept.imported}」`}>
            {profileFieldLabel(kept.field)}（档案中已有「{kept.current}」）
          </span>
        </Fragment>
      ))}
    </p>
  );
}

/** A box that also shows "some checked" as the platform's mixed state. */
function MixedCheckbox({
  checked,
  mixed,
  label,
  onChange,
}: {
  checked: boolean;
  mixed: boolean;
  label: string;
  onChange: () => void;
}) {
  return (
    <input
      type="checkbox"
      aria-label={label}
      checked={checked}
      aria-checked={mixed ? 'mixed' : checked}
      ref={(box) => {
        if (box !== null) box.indeterminate = mixed;
      }}
      onChange={onChange}
    />
  );
}

/**
 * What an import adds, before anything is written: the profile fields it fills, its links,
 * the items each section receives and the sections it adds. Merging, every entry has a box
 * (all checked at first) and only the checked ones are merged, and the profile fields the
 * archive keeps are named; importing as new, the same list is a summary. Escape, "×" and the way back change nothing.
 */
export function ImportReviewDialog({
  review,
  mode,
  backLabel,
  onConfirm,
  onBack,
}: ImportReviewDialogProps) {
  const [checked, setChecked] = useState<ReadonlySet<string>>(() => new Set(reviewBoxes(review)));
  const merging = mode === 'merge';
  const total = reviewBoxes(review).length;
  const chosen = reviewBoxes(review).filter((id) => checked.has(id)).length;

  return (
    <Dialog
      title={merging ? '合并导入内容' : '导入内容预览'}
      onClose={onBack}
      className="import-review"
    >
      <p className="import-review-intro">
        {merging
          ? '以下内容将合并入当前档案，取消勾选的不会写入：'
          : '将根据导入简历新建档案，其中包含：'}
      </p>
      {merging && <NotImportedLine review={review} />}
      {review.groups.length === 0 && (
        <p className="import-review-empty">
          {merging ? '导入内容中没有可合并的新内容。' : '导入内容中没有可用的内容。'}
        </p>
      )}
      {review.groups.map((group, index) => {
        const count = groupCount(group, checked);
        const title = groupTitle(group);
        return (
          <section className="import-review-group" key={`${group.kind}-${index}`}>
            <header className="import-review-group-head">
              {merging && (
                <MixedCheckbox
                  label={`全选「${title}」`}
                  checked={count.checked === count.total}
                  mixed={count.checked > 0 && count.checked < count.total}
                  onChange={() => setChecked(toggleGroup(group, checked))}
                />
              )}
              <h3 className="import-review-group-title">{title}</h3>
              {group.newSectionId !== '' && <span className="import-review-badge">新板块</span>}
              {group.entries.length > 0 && (
                <span className="import-review-count">
                  {merging ? `${count.checked}/${count.total}` : `${count.total} 项`}
                </span>
              )}
            </header>
            {group.entries.length === 0 ? (
              <p className="import-review-note">空板块</p>
            ) : (
              <ul className="import-review-entries">
                {group.entries.map((entry) => (
                  <li key={entry.id}>
                    {merging ? (
                      <label className="import-review-entry">
                        <input
                          type="checkbox"
                          checked={checked.has(entry.id)}
                          onChange={() => setChecked(toggleBox(entry.id, checked))}
                        />
                        <EntryText group={group} entry={entry} />
                      </label>
                    ) : (
                      <div className="import-review-entry">
                        <EntryText group={group} entry={entry} />
                      </div>
                    )}
                  </li>
                ))}
              </ul>
            )}
          </section>
        );
      })}
      <footer className="import-review-footer">
        <span className="import-review-total">
          {merging ? `已选 ${chosen} / ${total} 项` : `共 ${total} 项`}
        </span>
        <button type="button" onClick={onBack}>
          {backLabel}
        </button>
        <button
          type="button"
          className="button-primary"
          disabled={merging && chosen === 0}
          onClick={() => onConfirm(acceptedIds(review, checked))}
        >
          {merging ? '合并选中内容' : '新建档案'}
        </button>
      </footer>
    </Dialog>
  );
}
