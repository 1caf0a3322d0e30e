import type { FactClaim } from '../bridge';
import { OpeningRow } from './OpeningRow';

const KIND_LABELS: Readonly<Record<string, string>> = {
  figure: '数字',
  date: '日期',
  organisation: '单位',
  title: '职位',
  skill: '技能',
  product: '作品',
};

/** Where a claim stands, as the user finds it: "工作经历 · 第 1 条 · 第 2 点". */
export function claimPlace(claim: FactClaim): string {
  if (claim.item < 0) return claim.sectionTitle !== '' ? claim.sectionTitle : '个人信息';
  const parts = [claim.sectionTitle, `第 ${claim.item + 1} 条`];
  const entry = /\[(\d+)\]$/.exec(claim.field);
  if (entry !== null) parts.push(`第 ${Number(entry[1]) + 1} 点`);
  return parts.join(' · ');
}

/** The fact check after a run: one line that opens to the claims the archive does not hold. */
export function FactCheckRow({ text, claims }: { text: string; claims: readonly FactClaim[] }) {
  return (
    <OpeningRow className="agent-fact-check" toggleClassName="agent-fact-toggle" text={text}>
      <ul className="agent-fact-list">
        {claims.map((claim, index) => (
          <li key={index}>
            <span className="agent-fact-kind">{KIND_LABELS[claim.kind] ?? claim.kind}</span>
            <strong className="agent-fact-text">{claim.text}</strong>
            <span className="agent-fact-place">{claimPlace(claim)}</span>
            {claim.context !== '' && claim.context !== claim.text && (
              <div className="agent-fact-context">{claim.context}</div>
            )}
          </li>
        ))}
      </ul>
    </OpeningRow>
  );
}
