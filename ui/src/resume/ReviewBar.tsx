import { useCallback, useEffect, useMemo, useState } from 'react';

import { resumeApi } from '../bridge';
import type {
  ChangeBase,
  ChangeBaseId,
  FactClaim,
  ResumeDiff,
  ResumeDocument,
  TemplateInfo,
} from '../bridge';
import { buildMarks } from './marks';
import type { MarkLookup } from './marks';
import { useCatalog } from '../state/catalog';
import { themeFieldLabel } from './ThemeControls';

const SECTION_CHANGES: Readonly<Record<ResumeDiff['sections'][number]['change'], string>> = {
  added: '新增板块',
  removed: '删除板块',
  shown: '显示板块',
  hidden: '隐藏板块',
};

function templateName(id: string, templates: readonly TemplateInfo[]): string {
  return templates.find((template) => template.id === id)?.name ?? id;
}

function valueText(value: unknown): string {
  if (value === null || value === undefined || value === '') return '（无）';
  if (typeof value === 'boolean') return value ? '开' : '关';
  return typeof value === 'string' || typeof value === 'number'
    ? String(value)
    : JSON.stringify(value);
}

function localTime(iso: string): string {
  const time = new Date(iso);
  return Number.isNaN(time.getTime()) ? iso : time.toLocaleTimeString('zh-CN', { hour12: false });
}

/** How a version to compare with is offered in the picker. */
export function changeBaseLabel(base: ChangeBase, versionCount: number): string {
  if (base.id === 'lastRun') return `上次 Agent 运行前 · ${localTime(base.updatedAt)}`;
  const newest = base.id === versionCount - 1;
  return `${newest ? '上一版' : `第 ${base.id + 1} 版`} · ${localTime(base.updatedAt)}`;
}

/** The changes the preview cannot show in place: sections, dropped text, template, theme. */
export function ChangesSummary({ diff }: { diff: ResumeDiff }) {
  const templates = useCatalog()?.templates ?? [];
  if (diff.changes === 0) return <p className="review-summary-empty">与所选版本相比没有改动</p>;
  const lines = [
    ...diff.sections.map((section) => (
      <li key={`s-${section.sectionId}`}>
        <span className="review-label">{SECTION_CHANGES[section.change]}</span>
        {section.title}
      </li>
    )),
    ...diff.removed.map((removed, index) => (
      <li key={`r-${index}`}>
        <span className="review-label">删除</span>
        <del className="review-removed">{removed.text}</del>
        {removed.sectionTitle !== '' && (
          <span className="review-place">{removed.sectionTitle}</span>
        )}
      </li>
    )),
    ...(diff.orderChanged
      ? [
          <li key="order">
            <span className="review-label">顺序</span>板块顺序已调整
          </li>,
        ]
      : []),
    ...(diff.template !== null
      ? [
          <li key="template">
            <span className="review-label">模板</span>
            {`${templateName(diff.template.before, templates)} → ${templateName(diff.template.after, templates)}`}
          </li>,
        ]
      : []),
    ...diff.theme.map((change) => (
      <li key={`t-${change.field}`}>
        <span className="review-label">主题</span>
        {`${themeFieldLabel(change.field)}：${valueText(change.before)} → ${valueText(change.after)}`}
      </li>
    )),
  ];
  return (
    <div className="review-summary">
      {diff.texts.length > 0 && (
        <p className="review-summary-note">{`正文改动 ${diff.texts.length} 处，已在预览中标出`}</p>
      )}
      {lines.length > 0 && <ul className="review-summary-list">{lines}</ul>}
    </div>
  );
}

/** The changes of the current resume since a chosen version, asked again whenever it changes. */
function useChanges(resume: ResumeDocument | null, on: boolean, since: ChangeBaseId | null) {
  const [bases, setBases] = useState<ChangeBase[]>([]);
  const [changes, setChanges] = useState<{ since: ChangeBaseId; diff: ResumeDiff } | null>(null);
  const active = on && resume !== null;
  useEffect(() => {
    if (!active) return;
    let current = true;
    void Promise.all([resumeApi.changeBases(), resumeApi.changes(since)]).then(
      ([nextBases, nextChanges]) => {
        if (!current) return;
        setBases(nextBases);
        setChanges(nextChanges);
      },
      () => current && setChanges(null),
    );
    return () => {
      current = false;
    };
  }, [resume, active, since]);
  return { bases, changes: active ? changes : null };
}

/**
 * A review switch that outlives the page and the run (local storage, "kestrova-review-…"):
 * the marks stay as the user left them while the review badge keeps counting.
 */
function useStoredSwitch(key: string): [boolean, (on: boolean) => void] {
  const [on, setOn] = useState(() => {
    try {
      return localStorage.getItem(key) === 'on';
    } catch {
      return false;
    }
  });
  const set = useCallback(
    (value: boolean) => {
      setOn(value);
      try {
        localStorage.setItem(key, value ? 'on' : 'off');
      } catch {
        // The switch still holds for this page.
      }
    },
    [key],
  );
  return [on, set];
}

/**
 * The review switches above the preview, both off at first and never printed, kept as the user
 * left them: "标出待核实内容" marks what the archive does not hold, "显示改动" the changes since a
 * chosen version.
 */
export function usePreviewReview(resume: ResumeDocument | null, claims: readonly FactClaim[]) {
  const [claimsOn, setClaimsOn] = useStoredSwitch('kestrova-review-claims');
  const [changesOn, setChangesOn] = useStoredSwitch('kestrova-review-changes');
  const [since, setSince] = useState<ChangeBaseId | null>(null);
  const { bases, changes } = useChanges(resume, changesOn, since);
  const versionCount = bases.filter((base) => base.id !== 'lastRun').length;

  const marks: MarkLookup | null = useMemo(() => {
    if (!claimsOn && !changesOn) return null;
    return buildMarks(claimsOn ? claims : [], changesOn ? (changes?.diff ?? null) : null);
  }, [claimsOn, changesOn, claims, changes]);

  const bar =
    resume === null ? null : (
      <div className="card review-bar no-print">
        <div className="review-switches">
          <button
            type="button"
            className={`button-small${claimsOn ? ' active' : ''}`}
            aria-pressed={claimsOn}
            onClick={() => setClaimsOn(!claimsOn)}
          >
            标出待核实内容
            {claims.length > 0 && <span className="review-count">{claims.length}</span>}
          </button>
          <button
            type="button"
            className={`button-small${changesOn ? ' active' : ''}`}
            aria-pressed={changesOn}
            onClick={() => setChangesOn(!changesOn)}
          >
            显示改动
          </button>
          {changesOn && bases.length > 0 && (
            <select
              className="review-since"
              aria-label="对比的版本"
              value={String(changes?.since ?? since ?? '')}
              onChange={(event) => {
                const value = event.target.value;
                setSince(value === 'lastRun' ? 'lastRun' : Number(value));
              }}
            >
              {bases.map((base) => (
                <option key={String(base.id)} value={String(base.id)}>
                  {changeBaseLabel(base, versionCount)}
                </option>
              ))}
            </select>
          )}
        </div>
        {changesOn &&
          (changes !== null ? (
            <ChangesSummary diff={changes.diff} />
          ) : (
            <p className="review-summary-empty">还没有可对比的早先版本</p>
          ))}
      </div>
    );
  // "先查看" before an export: the marks on, and the first of them brought into view.
  const [claimsRequested, setClaimsRequested] = useState(0);
  useEffect(() => {
    if (claimsRequested === 0) return;
    const first = document.querySelector<HTMLElement>('.preview-wrap .rv-claim');
    if (first !== null && typeof first.scrollIntoView === 'function')
      first.scrollIntoView({ block: 'center' });
  }, [claimsRequested]);
  const showClaims = useCallback(() => {
    setClaimsOn(true);
    setClaimsRequested((count) => count + 1);
  }, [setClaimsOn]);

  return { marks, bar, showClaims };
}
