import type { ArchiveSection, FileX, FileXChange } from '../bridge';
import { keepUnchanged } from './keepUnchanged';

/** `section` with `change`'s part laid over it (the change names it by its id). */
function changedSection(section: ArchiveSection, change: FileXChange): ArchiveSection {
  if (change.part === 'sectionTitle') return { ...section, title: change.title };
  if (change.part !== 'item') return section;
  const items = [...section.items];
  items[change.index] = keepUnchanged(items[change.index], change.item);
  return { ...section, items };
}

/**
 * The archive with the one part an edit changed laid over it: every other section, item and
 * the profile's unchanged members keep their identity, so only the edited card is drawn again.
 */
export function applyFileXChange(fileX: FileX, change: FileXChange): FileX {
  if (change.part === 'profile') {
    return { ...fileX, profile: keepUnchanged(fileX.profile, change.profile), meta: change.meta };
  }
  const edited = fileX.sections.find((section) => section.id === change.sectionId);
  if (edited === undefined) return fileX;
  const sections = fileX.sections.map((section) =>
    section === edited ? changedSection(section, change) : section,
  );
  return { ...fileX, sections, meta: change.meta };
}
