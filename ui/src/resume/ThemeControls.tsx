import { useCatalog } from '../state/catalog';
import type { Catalog, Theme } from '../bridge';
import { ColorInput } from './ColorInput';
import { useMissingFaces } from './fontAvailability';
import { standInFaceOf } from './model';
import { NumberInput } from './NumberInput';
import './theme-controls.css';

/** Commits one theme field; the page turns it into one "set_theme" patch. */
export type PatchTheme = (key: string, value: unknown) => void;

interface NumberControl {
  key: string;
  label: string;
  step: number;
  unit: string;
}

interface ColourControl {
  key: string;
  label: string;
  /** The swatch shows the default theme's colour for an empty value. */
  defaultWhenEmpty?: boolean;
}

const TYPE_SIZES: NumberControl[] = [
  { key: 'nameSize', label: '姓名', step: 1, unit: 'px' },
  { key: 'headingSize', label: '标题', step: 1, unit: 'px' },
  { key: 'bodySize', label: '正文', step: 1, unit: 'px' },
];

const COLOURS: ColourControl[] = [
  { key: 'textColor', label: '文字' },
  { key: 'headingColor', label: '标题' },
  { key: 'accentColor', label: '强调' },
  { key: 'blockColor', label: '色块' },
  { key: 'backgroundColor', label: '背景', defaultWhenEmpty: true },
];

const SPACING: NumberControl[] = [
  { key: 'letterSpacingEm', label: '字距', step: 0.01, unit: 'em' },
  { key: 'lineHeight', label: '行高', step: 0.05, unit: '倍' },
  { key: 'sectionGapMm', label: '段距', step: 1, unit: 'mm' },
  { key: 'pageMarginTopMm', label: '上下边距', step: 1, unit: 'mm' },
  { key: 'pageMarginSideMm', label: '侧距', step: 1, unit: 'mm' },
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

function colourOr(value: unknown, whenEmpty: unknown): unknown {
  return value === undefined || value === null || value === '' ? whenEmpty : value;
}

interface ControlProps {
  theme: Theme;
  patchTheme: PatchTheme;
}

function NumberField({
  control,
  theme,
  patchTheme,
  defaultTheme,
}: ControlProps & { control: NumberControl; defaultTheme: Theme }) {
  // While the theme holds no number there, the field shows the default theme's.
  const fallback = numberOr(defaultTheme[control.key], 0);
  return (
    <label className="theme-field">
      <span className="theme-caption">{control.label}</span>
      <span className="theme-number">
        <NumberInput
          label={control.label}
          value={numberOr(theme[control.key], fallback)}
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
  const defaultTheme = useCatalog()?.defaultTheme;
  if (defaultTheme === undefined) return null;
  const duotone = theme['avatarDuotone'] === true;
  return (
    <div className="avatar-controls">
      <label className="theme-field">
        <span className="theme-caption">尺寸</span>
        <span className="theme-number">
          <NumberInput
            label="尺寸"
            className="avatar-size-input"
            value={numberOr(theme['avatarSizePx'], numberOr(defaultTheme['avatarSizePx'], 0))}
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
          value={colourOr(theme['avatarHighlight'], defaultTheme['avatarHighlight'])}
          onChange={(colour) => patchTheme('avatarHighlight', colour)}
        />
        <ColorInput
          label="阴影"
          deferred
          value={colourOr(theme['avatarShadow'], defaultTheme['avatarShadow'])}
          onChange={(colour) => patchTheme('avatarShadow', colour)}
        />
      </div>
    </div>
  );
}

interface TemplateButtonsProps {
  /** The template of the current resume; none without one. */
  currentId: string | null;
  onChoose: (templateId: string) => void;
}

/** One button per template in catalogue order, the current one highlighted. */
export function TemplateButtons({ currentId, onChoose }: TemplateButtonsProps) {
  const templates = useCatalog()?.templates ?? [];
  return (
    <div className="theme-row">
      {templates.map((template) => (
        <button
          key={template.id}
          type="button"
          className={`button-small${template.id === currentId ? ' active' : ''}`}
          title={template.description}
          aria-pressed={template.id === currentId}
          onClick={() => onChoose(template.id)}
        >
          {template.name}
        </button>
      ))}
    </div>
  );
}

/** The type, colour and spacing rows; nothing until the catalogue has come. */
export function ThemeRows({ theme, patchTheme }: ControlProps) {
  const catalog = useCatalog();
  const missing = useMissingFaces(catalog?.fonts ?? null);
  if (catalog === null) return null;
  return <ThemeRowsOf catalog={catalog} missing={missing} theme={theme} patchTheme={patchTheme} />;
}

function ThemeRowsOf({
  catalog,
  missing,
  theme,
  patchTheme,
}: ControlProps & { catalog: Catalog; missing: ReadonlySet<string> }) {
  const { fonts, defaultTheme } = catalog;
  // A font outside the catalogue shows as the first one.
  const font = fonts.find((option) => option.value === theme['fontFamily']) ?? fonts[0];
  const standIn =
    font !== undefined && missing.has(font.value)
      ? standInFaceOf(font.value, catalog.standInFaces)
      : null;
  const numberFields = (controls: NumberControl[]) =>
    controls.map((control) => (
      <NumberField
        key={control.key}
        control={control}
        theme={theme}
        patchTheme={patchTheme}
        defaultTheme={defaultTheme}
      />
    ));
  return (
    <>
      <div className="theme-row">
        <label className="theme-field">
          <span className="theme-caption">字体</span>
          <select
            aria-label="字体"
            value={font?.value ?? ''}
            onChange={(event) => patchTheme('fontFamily', event.target.value)}
          >
            {fonts.map((option) => (
              <option key={option.value} value={option.value}>
                {missing.has(option.value) ? `${option.label}（未安装）` : option.label}
              </option>
            ))}
          </select>
          {standIn !== null && (
            <span className="theme-font-note">{`以${standIn.label}显示与导出`}</span>
          )}
        </label>
        {numberFields(TYPE_SIZES)}
      </div>
      <div className="theme-row theme-colour-row">
        {COLOURS.map((control) => (
          <ColorInput
            key={control.key}
            label={control.label}
            value={
              control.defaultWhenEmpty === true
                ? colourOr(theme[control.key], defaultTheme[control.key])
                : theme[control.key]
            }
            onChange={(colour) => patchTheme(control.key, colour)}
          />
        ))}
      </div>
      <div className="theme-row">{numberFields(SPACING)}</div>
    </>
  );
}
