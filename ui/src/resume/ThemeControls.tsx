import { ColorInput } from './ColorInput';
import { useMissingFaces } from './fontAvailability';
import { fontOptions, genericFamilyOf, STAND_IN_FACES, templateIds } from './model';
import type { TemplateId } from './model';
import { NumberInput } from './NumberInput';
import type { Theme } from './types';
import './theme-controls.css';

/** Commits one theme field; the page turns it into one "set_theme" patch. */
export type PatchTheme = (key: string, value: unknown) => void;

/** Button label and tooltip of each template. */
export const templateCatalog: Record<TemplateId, { name: string; description: string }> = {
  classic: { name: '单栏', description: '上名片 + 下单列时间线' },
  sidebar: { name: '左轨', description: '左侧色轨/姓名区，右侧主内容' },
  twoColumn: { name: '双栏', description: '左联系技能，右经历项目' },
  banner: { name: '上轨', description: '顶部色带标题 + 单栏模块' },
};

interface NumberControl {
  key: string;
  label: string;
  step: number;
  unit: string;
  /** What the field shows while the theme holds no number there (the default theme's value). */
  fallback: number;
}

interface ColourControl {
  key: string;
  label: string;
  /** What the swatch shows for an empty value. */
  whenEmpty?: string;
}

const TYPE_SIZES: NumberControl[] = [
  { key: 'nameSize', label: '姓名', step: 1, unit: 'px', fallback: 26 },
  { key: 'headingSize', label: '标题', step: 1, unit: 'px', fallback: 13 },
  { key: 'bodySize', label: '正文', step: 1, unit: 'px', fallback: 11 },
];

const COLOURS: ColourControl[] = [
  { key: 'textColor', label: '文字' },
  { key: 'headingColor', label: '标题' },
  { key: 'accentColor', label: '强调' },
  { key: 'blockColor', label: '色块' },
  { key: 'backgroundColor', label: '背景', whenEmpty: '#ffffff' },
];

const SPACING: NumberControl[] = [
  { key: 'letterSpacingEm', label: '字距', step: 0.01, unit: 'em', fallback: 0 },
  { key: 'lineHeight', label: '行高', step: 0.05, unit: '倍', fallback: 1.45 },
  { key: 'sectionGapMm', label: '段距', step: 1, unit: 'mm', fallback: 3 },
  { key: 'pageMarginTopMm', label: '上下边距', step: 1, unit: 'mm', fallback: 14 },
  { key: 'pageMarginSideMm', label: '侧距', step: 1, unit: 'mm', fallback: 14 },
];

const OTHER_LABELS: Readonly<Record<string, string>> = {
  fontFamily: '字体',
  avatarSizePx: '头像尺寸',
  avatarDuotone: '头像双色调',
  avatarHighlight: '头像高光',
  avatarShadow: '头像阴影',
};

/** How a theme field is named where its change is listed ("正文字号", "强调颜色", "行高"). */
export function themeFieldLabel(key: string): string {
  const size = TYPE_SIZES.find((control) => control.key === key);
  if (size !== undefined) return `${size.label}字号`;
  const colour = COLOURS.find((control) => control.key === key);
  if (colour !== undefined) return `${colour.label}颜色`;
  const spacing = SPACING.find((control) => control.key === key);
  return spacing?.label ?? OTHER_LABELS[key] ?? key;
}

function numberOr(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

function colourOr(value: unknown, whenEmpty: string | undefined): unknown {
  return whenEmpty !== undefined && (value === undefined || value === null || value === '')
    ? whenEmpty
    : value;
}

interface ControlProps {
  theme: Theme;
  patchTheme: PatchTheme;
}

function NumberField({ control, theme, patchTheme }: ControlProps & { control: NumberControl }) {
  return (
    <label className="theme-field">
      <span className="theme-caption">{control.label}</span>
      <span className="theme-number">
        <NumberInput
          label={control.label}
          value={numberOr(theme[control.key], control.fallback)}
          step={control.step}
          onChange={(value) => patchTheme(control.key, value)}
        />
        <span className="theme-unit">{control.unit}</span>
      </span>
    </label>
  );
}

/** "尺寸", "双色调" and the two tone colours, which keep their place while toning is off. */
export function AvatarControls({ theme, patchTheme }: ControlProps) {
  const duotone = theme['avatarDuotone'] === true;
  return (
    <div className="avatar-controls">
      <label className="theme-field">
        <span className="theme-caption">尺寸</span>
        <span className="theme-number">
          <NumberInput
            label="尺寸"
            className="avatar-size-input"
            value={numberOr(theme['avatarSizePx'], 72)}
            onChange={(value) => patchTheme('avatarSizePx', value)}
          />
          <span className="theme-unit">px</span>
        </span>
      </label>
      <button
        type="button"
        className={`button-small theme-toggle${duotone ? ' active' : ''}`}
        aria-pressed={duotone}
        onClick={() => patchTheme('avatarDuotone', !duotone)}
      >
        双色调
      </button>
      <div
        className="avatar-tones"
        style={duotone ? undefined : { visibility: 'hidden' }}
        aria-hidden={!duotone}
        inert={!duotone}
      >
        <ColorInput
          label="高光"
          deferred
          value={colourOr(theme['avatarHighlight'], '#d9e6f4')}
          onChange={(colour) => patchTheme('avatarHighlight', colour)}
        />
        <ColorInput
          label="阴影"
          deferred
          value={colourOr(theme['avatarShadow'], '#3a6ea5')}
          onChange={(colour) => patchTheme('avatarShadow', colour)}
        />
      </div>
    </div>
  );
}

interface TemplateButtonsProps {
  /** The template of the current resume; none without one. */
  currentId: string | null;
  onChoose: (templateId: TemplateId) => void;
}

/** One button per template in catalogue order, the current one highlighted. */
export function TemplateButtons({ currentId, onChoose }: TemplateButtonsProps) {
  return (
    <div className="theme-row">
      {templateIds.map((id) => (
        <button
          key={id}
          type="button"
          className={`button-small${id === currentId ? ' active' : ''}`}
          title={templateCatalog[id].description}
          aria-pressed={id === currentId}
          onClick={() => onChoose(id)}
        >
          {templateCatalog[id].name}
        </button>
      ))}
    </div>
  );
}

/** The type, colour and spacing rows. */
export function ThemeRows({ theme, patchTheme }: ControlProps) {
  // A font outside the catalogue shows as the first one.
  const font = fontOptions.find((option) => option.value === theme['fontFamily']) ?? fontOptions[0];
  const missing = useMissingFaces();
  const generic = genericFamilyOf(font.value);
  const standIn = missing.has(font.value) && generic !== null ? STAND_IN_FACES[generic] : null;
  return (
    <>
      <div className="theme-row">
        <label className="theme-field">
          <span className="theme-caption">字体</span>
          <select
            aria-label="字体"
            value={font.value}
            onChange={(event) => patchTheme('fontFamily', event.target.value)}
          >
            {fontOptions.map((option) => (
              <option key={option.value} value={option.value}>
                {missing.has(option.value) ? `${option.label}（未安装）` : option.label}
              </option>
            ))}
          </select>
          {standIn !== null && (
            <span className="theme-font-note">{`以${standIn.label}显示与导出`}</span>
          )}
        </label>
        {TYPE_SIZES.map((control) => (
          <NumberField key={control.key} control={control} theme={theme} patchTheme={patchTheme} />
        ))}
      </div>
      <div className="theme-row theme-colour-row">
        {COLOURS.map((control) => (
          <ColorInput
            key={control.key}
            label={control.label}
            value={colourOr(theme[control.key], control.whenEmpty)}
            onChange={(colour) => patchTheme(control.key, colour)}
          />
        ))}
      </div>
      <div className="theme-row">
        {SPACING.map((control) => (
          <NumberField key={control.key} control={control} theme={theme} patchTheme={patchTheme} />
        ))}
      </div>
    </>
  );
}
