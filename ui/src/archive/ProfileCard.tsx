import { SyncedInput } from '../kit/SyncedField';
import type { Profile, ProfileField } from '../bridge';
import type { ArchiveEditor } from './archiveEditor';
import { textOf } from './fieldText';
import { LinkRows } from './LinkRows';

const PROFILE_FIELDS: readonly { field: ProfileField; label: string }[] = [
  { field: 'name', label: '姓名' },
  { field: 'gender', label: '性别' },
  { field: 'birthday', label: '生日' },
  { field: 'phone', label: '电话' },
  { field: 'email', label: '邮箱' },
  { field: 'city', label: '城市' },
  { field: 'politicalStatus', label: '政治面貌' },
];

/** The label of a profile field; a field the card does not show goes by its own name. */
export function profileFieldLabel(field: string): string {
  return PROFILE_FIELDS.find((entry) => entry.field === field)?.label ?? field;
}

interface ProfileCardProps {
  profile: Profile;
  editor: ArchiveEditor;
}

/** The person: seven text fields and the links. */
export function ProfileCard({ profile, editor }: ProfileCardProps) {
  return (
    <section className="card profile-card">
      <h2 className="card-title">基本信息</h2>
      <div className="profile-fields">
        {PROFILE_FIELDS.map(({ field, label }) => (
          <label key={field} className="field">
            <span className="field-label">{label}</span>
            <SyncedInput
              type="text"
              value={textOf(profile[field])}
              onCommit={(value) => editor.commit({ kind: 'profileField', field, value })}
            />
          </label>
        ))}
      </div>
      <h3 className="links-heading">链接</h3>
      <LinkRows links={profile.links} editor={editor} />
    </section>
  );
}
