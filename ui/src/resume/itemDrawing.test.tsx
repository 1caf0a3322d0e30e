import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import golden from '../../../tests/data/item-drawing.json';
import { DocumentLanguageContext, documentLanguageOf } from './documentLanguage';
import { ItemView } from './ItemView';

// Each item kind as the preview draws it, over the golden cases the core's Word and Markdown
// blocks run too (tests/core/formats_item_drawing_test.cpp): the exports show what the page
// shows. Lines and parts are read off the drawn elements the way the golden file writes them.

type Part = string | { bold: string } | { link: string; to: string };
type Parts = string | Part[];
type Line = { head: Parts; right: Parts } | { sub: Parts } | { text: Parts } | { bullet: Parts };

interface Run {
  text: string;
  bold: boolean;
  link: string | null;
}

function runsOf(nodes: Iterable<Node>, bold = false, link: string | null = null): Run[] {
  return [...nodes].flatMap((node): Run[] => {
    if (node.nodeType === Node.TEXT_NODE) return [{ text: node.textContent ?? '', bold, link }];
    if (!(node instanceof Element)) return [];
    return runsOf(
      node.childNodes,
      bold || node.tagName === 'STRONG',
      node.tagName === 'A' ? node.getAttribute('href') : link,
    );
  });
}

/** Runs joined where they look alike; a single plain part as its text. */
function partsOf(runs: Run[], boldByRole = false): Parts {
  const joined: Run[] = [];
  for (const run of runs.filter((entry) => entry.text !== '')) {
    const last = joined.at(-1);
    if (last !== undefined && last.bold === run.bold && last.link === run.link)
      last.text += run.text;
    else joined.push({ ...run });
  }
  const parts = joined.map((run): Part => {
    if (run.link !== null) return { link: run.text, to: run.link };
    return run.bold && !boldByRole ? { bold: run.text } : run.text;
  });
  if (parts.length === 0) return '';
  return parts.length === 1 && typeof parts[0] === 'string' ? parts[0] : parts;
}

const isEmpty = (parts: Parts) => parts === '';

/** The lines of one drawn item, in order; a line with no text is not drawn. */
function linesOf(item: Element): Line[] {
  const lines: Line[] = [];
  let inline: Node[] = [];
  const push = (line: Line, ...parts: Parts[]) => {
    if (!parts.every(isEmpty)) lines.push(line);
  };
  const endInline = () => {
    const text = partsOf(runsOf(inline));
    push({ text }, text);
    inline = [];
  };
  for (const node of item.childNodes) {
    const element = node instanceof Element ? node : null;
    if (element === null || ['STRONG', 'SPAN', 'A'].includes(element.tagName)) {
      inline.push(node);
      continue;
    }
    endInline();
    if (element.matches('.rv-entry-head, .rv-custom-row')) {
      const [title, right] = [...element.children];
      const head = partsOf(runsOf(title?.childNodes ?? []), true);
      const rightParts = partsOf(runsOf(right?.childNodes ?? []));
      push({ head, right: rightParts }, head, rightParts);
    } else if (element.matches('.rv-sub')) {
      const sub = partsOf(runsOf(element.childNodes));
      push({ sub }, sub);
    } else if (element.matches('ul.rv-bullets')) {
      for (const item of element.children) {
        const bullet = partsOf(runsOf(item.childNodes));
        push({ bullet }, bullet);
      }
    } else {
      const text = partsOf(runsOf(element.childNodes));
      push({ text }, text);
    }
  }
  endInline();
  return lines;
}

interface GoldenCase {
  name: string;
  kind: string;
  /** The document's language; absent is Chinese. */
  language?: string;
  item: Record<string, unknown>;
  drawn: Line[];
}

describe('ItemView draws each item kind as the golden cases say', () => {
  it.each((golden.cases as GoldenCase[]).map((entry) => [entry.name, entry] as const))(
    '%s',
    (_, { kind, language, item, drawn }) => {
      const { container } = render(
        <DocumentLanguageContext.Provider value={documentLanguageOf({ language })}>
          <ItemView type={kind} item={item} at={{ sectionId: 's', item: 0 }} />
        </DocumentLanguageContext.Provider>,
      );
      const root = container.firstElementChild;
      expect(root).not.toBeNull();
      expect(linesOf(root!)).toEqual(drawn);
    },
  );
});
