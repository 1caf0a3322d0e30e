import { useState } from 'react';

import type { ResumeDocument } from '../bridge';

/** The parsed text when it is an object with a `content` (present, not null), else null. */
export function parseReplacementDocument(text: string): Record<string, unknown> | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return null;
  const document = parsed as Record<string, unknown>;
  return document['content'] === undefined || document['content'] === null ? null : document;
}

interface JsonEditorCardProps {
  resume: ResumeDocument;
  /** Receives the edited document when the field is left holding one. */
  onReplace: (document: Record<string, unknown>) => void;
}

/**
 * The card "简历JSON": the resume as JSON text, taken when the field is left. Every new version
 * of the resume rebuilds the text and discards what was typed. A new avatar leaves `updatedAt`
 * alone, so it counts too: otherwise leaving the field would bring the old picture back. It is
 * the way to set a broken resume right, so it reads nothing of the resume that may be missing.
 */
export function JsonEditorCard({ resume, onReplace }: JsonEditorCardProps) {
  const version = `${String(resume.meta?.updatedAt)}\n${String(resume.avatarDataUrl)}`;
  const [draft, setDraft] = useState(() => ({ version, text: JSON.stringify(resume, null, 2) }));
  if (draft.version !== version) setDraft({ version, text: JSON.stringify(resume, null, 2) });

  return (
    <div className="card no-print">
      <label className="field">
        <span className="field-label">简历JSON</span>
        <textarea
          className="json-editor"
          rows={14}
          spellCheck={false}
          value={draft.text}
          onChange={(event) => setDraft({ version, text: event.target.value })}
          onBlur={(event) => {
            const document = parseReplacementDocument(event.target.value);
            if (document !== null) onReplace(document);
          }}
        />
      </label>
    </div>
  );
}
