import { useState } from 'react';

import { agentApi, hostApi, resumeApi } from '../bridge';
import { useCatalog } from '../state/catalog';
import { Dialog } from '../kit/Dialog';
import { HELP_CONTENT, MAKER_NAME, PROJECT_PAGE } from './helpContent';
import type { HelpChapter, HelpSection } from './helpContent';
import { LlmSettingsCard, StoragePathsCard } from './HelpSettings';
import './help.css';

// The sections the user expanded, keyed "{chapter}::{section}". Kept while the page lives, so a
// section expanded before closing the dialog is still expanded at the next opening.
const expandedSections = new Set<string>();

function useExpandedSections() {
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(() => new Set(expandedSections));
  const toggle = (key: string) => {
    if (expandedSections.has(key)) expandedSections.delete(key);
    else expandedSections.add(key);
    setExpanded(new Set(expandedSections));
  };
  return { expanded, toggle };
}

const ignoreFailure = () => undefined;

/** The user guide and settings panel, opened from the navigation bar's help button. */
export function HelpDialog({ onClose }: { onClose: () => void }) {
  const { expanded, toggle } = useExpandedSections();
  // Empties the agent log and then the resume versions; reports nothing either way.
  const clearCaches = () => {
    agentApi.clearLog().catch(ignoreFailure).then(resumeApi.clearVersions).catch(ignoreFailure);
  };

  return (
    <Dialog title={`${HELP_CONTENT.appName} 帮助`} onClose={onClose} closeOnBackdrop>
      {HELP_CONTENT.chapters.map((chapter) => (
        <ChapterView key={chapter.title} chapter={chapter} expanded={expanded} onToggle={toggle} />
      ))}
      <p className="help-footer">
        版本 {HELP_CONTENT.version} by {MAKER_NAME} |{' '}
        <button
          type="button"
          className="link-button"
          onClick={() => void hostApi.openInBrowser(PROJECT_PAGE).catch(ignoreFailure)}
        >
          {HELP_CONTENT.appName}
        </button>
      </p>
      <button type="button" onClick={clearCaches}>
        清理缓存（Agent Log）
      </button>
    </Dialog>
  );
}

interface ChapterViewProps {
  chapter: HelpChapter;
  expanded: ReadonlySet<string>;
  onToggle: (key: string) => void;
}

function ChapterView({ chapter, expanded, onToggle }: ChapterViewProps) {
  return (
    <section className="help-chapter">
      <h3 className="help-chapter-title">{chapter.title}</h3>
      {chapter.showLlmConfig === true && (
        <>
          <LlmSettingsCard />
          <StoragePathsCard />
        </>
      )}
      {chapter.sections.map((section) => {
        const key = `${chapter.title}::${section.title}`;
        return (
          <SectionView
            key={key}
            section={section}
            expanded={expanded.has(key)}
            onToggle={() => onToggle(key)}
          />
        );
      })}
    </section>
  );
}

interface SectionViewProps {
  section: HelpSection;
  expanded: boolean;
  onToggle: () => void;
}

function SectionView({ section, expanded, onToggle }: SectionViewProps) {
  const catalog = useCatalog();
  const body =
    typeof section.body === 'string' ? section.body : catalog === null ? '' : section.body(catalog);
  return (
    <div className="help-section">
      <button
        type="button"
        className="help-section-toggle"
        aria-expanded={expanded}
        onClick={onToggle}
      >
        <span>{section.title}</span>
        <span aria-hidden="true">{expanded ? '▾' : '▸'}</span>
      </button>
      {expanded && <p className="help-section-body">{body}</p>}
    </div>
  );
}
