import { memo } from 'react';

import { SyncedInput } from '../kit/SyncedField';
import type { Profile, ProfileFieldInfo } from '../bridge';
import { useCatalog } from '../state/catalog';
import type { ArchiveEditor } from './archiveEditor';
import { textOf } from './fieldText';
import { LinkRows } from './LinkRows';
import { FieldGroup } from '../kit/FieldGroup';

const NO_FIELDS: readonly ProfileFieldInfo[] = [];

/** The profile's text fields with their labels, as the core's catalogue lists them. */
function useProfileFields(): readonly ProfileFieldInfo[] {
  return useCatalog()?.profileFields ?? NO_FIELDS;
}

/** The label of a profile field; a field the card does not show goes by its own name. */
export function useProfileFieldLabel(): (field: string) => string {
  const fields = useProfileFields();
  return (field) => fields.find((entry) => entry.field === field)?.label ?? field;
}

interface ProfileCardProps {
  profile: Profile;
  editor: ArchiveEditor;
}

/** The person: the text fields and the links; drawn again only when the profile changes. */
export const ProfileCard = memo(function ProfileCard({ profile, editor }: ProfileCardProps) {
  const fields = useProfileFields();
  return (
    <section className="card profile-card">
      <h2 className="card-title">基本信息</h2>
      <FieldGroup className="profile-fields">
        {fields.map(({ field, label }) => (
          <label key={field} className="field">
            <span className="field-label">{label}</span>
            <SyncedInput
              type="text"
              value={textOf(profile[field])}
              onCommit={(value) => editor.commit({ kind: 'profileField', field, value })}
            />
          </label>
        ))}
      </FieldGroup>
      <h3 className="links-heading">链接</h3>
      <LinkRows links={profile.links} editor={editor} />
    </section>
  );
});
