import type { ImportReview, ImportReviewGroup } from '../bridge';

/**
 * The boxes of one group: one per entry, or the section's own when a new section brings no
 * item (a new section with items comes with any of them, so it has no box of its own).
 */
export function groupBoxes(group: ImportReviewGroup): string[] {
  if (group.entries.length > 0) return group.entries.map((entry) => entry.id);
  return group.newSectionId === '' ? [] : [group.newSectionId];
}

/** Every box of the review: all of them start checked. */
export function reviewBoxes(review: ImportReview): string[] {
  return review.groups.flatMap(groupBoxes);
}

/** How many of a group's boxes are checked, of how many. */
export function groupCount(group: ImportReviewGroup, checked: ReadonlySet<string>) {
  const boxes = groupBoxes(group);
  return { checked: boxes.filter((id) => checked.has(id)).length, total: boxes.length };
}

/** The group's box: checks every box of the group unless all are checked, then none. */
export function toggleGroup(
  group: ImportReviewGroup,
  checked: ReadonlySet<string>,
): ReadonlySet<string> {
  const boxes = groupBoxes(group);
  const next = new Set(checked);
  const allChecked = boxes.every((id) => checked.has(id));
  boxes.forEach((id) => (allChecked ? next.delete(id) : next.add(id)));
  return next;
}

/** One box flipped. */
export function toggleBox(id: string, checked: ReadonlySet<string>): ReadonlySet<string> {
  const next = new Set(checked);
  if (!next.delete(id)) next.add(id);
  return next;
}

/**
 * The ids the merge is told to keep: the checked boxes, and each new section that keeps at
 * least one of its items.
 */
export function acceptedIds(review: ImportReview, checked: ReadonlySet<string>): string[] {
  const accepted = reviewBoxes(review).filter((id) => checked.has(id));
  for (const group of review.groups) {
    if (group.newSectionId !== '' && group.entries.some((entry) => checked.has(entry.id))) {
      accepted.push(group.newSectionId);
    }
  }
  return accepted;
}
