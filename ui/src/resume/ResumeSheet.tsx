import type { ReactNode } from 'react';

import { useCatalog } from '../state/catalog';
import { DocumentLanguageContext, documentLanguageOf } from './documentLanguage';

import { ResumeHeader } from './ResumeHeader';
import type { AvatarPosition } from './ResumeHeader';
import { SectionGroups } from './SectionView';
import type { SectionGroup } from './SectionView';
import { themeVariables } from './themeVariables';
import type { ResumeDocument } from '../bridge';

/** The templates whose side column repeats on every page while the main column is paginated. */
export function hasSideColumn(templateId: string): boolean {
  return templateId === 'sidebar' || templateId === 'twoColumn';
}

/** Where a template puts the avatar; unknown templates draw like "classic". */
export function avatarPositionOf(templateId: string): AvatarPosition {
  if (templateId === 'banner') return 'left';
  return hasSideColumn(templateId) ? 'top' : 'right';
}

interface PageElementProps {
  document: ResumeDocument;
  children: ReactNode;
}

/**
 * The bare A4 page with the theme's variables, in the document's language (its `lang`, and what
 * the template writes itself); the measuring area uses it too. Nothing until the catalogue (with
 * the default theme) has come.
 */
export function PageElement({ document, children }: PageElementProps) {
  const catalog = useCatalog();
  if (catalog === null) return null;
  const language = documentLanguageOf(document);
  return (
    <div
      className={`rv-page rv-template-${document.layout.templateId}`}
      lang={language}
      style={themeVariables(document.theme ?? {}, catalog)}
    >
      <DocumentLanguageContext.Provider value={language}>
        {children}
      </DocumentLanguageContext.Provider>
    </div>
  );
}

interface ResumeSheetProps {
  document: ResumeDocument;
  pageIndex: number;
  groups: SectionGroup[];
  /** The side column of "sidebar" and "twoColumn", the same on every page. */
  sideGroups?: SectionGroup[];
}

function PageSkeleton({ document, pageIndex, groups, sideGroups = [] }: ResumeSheetProps) {
  const templateId = document.layout.templateId;
  const header = <ResumeHeader document={document} avatarPosition={avatarPositionOf(templateId)} />;
  const firstPage = pageIndex === 0;
  switch (templateId) {
    case 'banner':
      return (
        <div className="rv-banner-layout">
          {firstPage && <div className="rv-banner">{header}</div>}
          <div className="rv-main">
            <SectionGroups groups={groups} />
          </div>
        </div>
      );
    case 'sidebar':
      return (
        <div className="rv-sidebar-layout">
          <aside className="rv-rail">
            {header}
            <SectionGroups groups={sideGroups} />
          </aside>
          <div className="rv-main">
            <SectionGroups groups={groups} />
          </div>
        </div>
      );
    case 'twoColumn':
      return (
        <div className="rv-two-col">
          <div className="rv-two-cols">
            <aside>
              {header}
              <SectionGroups groups={sideGroups} />
            </aside>
            <div>
              <SectionGroups groups={groups} />
            </div>
          </div>
        </div>
      );
    default:
      return (
        <div className="rv-classic">
          {firstPage && header}
          <SectionGroups groups={groups} />
        </div>
      );
  }
}

/** One A4 page of a resume in its template, given the groups that fall on it. */
export function ResumeSheet(props: ResumeSheetProps) {
  return (
    <PageElement document={props.document}>
      <PageSkeleton {...props} />
    </PageElement>
  );
}
