import type { AgentEvent, FactClaim } from '../bridge';

/**
 * The feed label of each tool. Three names that no tool bears are labelled too: the agent loop
 * refuses a model that calls them, and the refused call still shows in the feed.
 */
export const TOOL_LABELS: Readonly<Record<string, string>> = {
  parse_jd: '分析职位描述。',
  read_filex: '读取档案。',
  get_match_report: '匹配档案与职位。',
  get_resume: '读取当前简历。',
  get_section: '读取板块内容。',
  apply_resume_patch: '更新简历内容。',
  list_sections: '列出板块。',
  reorder_sections: '调整板块顺序。',
  toggle_section: '调整板块显隐。',
  set_theme: '更新主题。',
  set_template: '切换模板。',
  validate_resume: '校验简历。',
  export_pdf: '导出 PDF。',
  update_filex_field: '尝试写入档案（已拦截）。',
};

const THINKING = '思考';
const DOT = '· ';

function toolLabel(name: string): string {
  // Own members only: a tool called "toString" must not pick up Object.prototype's.
  return Object.hasOwn(TOOL_LABELS, name) ? (TOOL_LABELS[name] ?? name) : name;
}

/**
 * One line for an event of the agent log, or null for unknown types and those drawn as rows of
 * their own ("user", "reasoning", "factCheck").
 */
export function formatLogLine(event: AgentEvent): string | null {
  switch (event.type) {
    case 'status':
      return event.message.startsWith(`${THINKING}。`) ? event.message : DOT + event.message;
    case 'tool':
      return DOT + toolLabel(event.name);
    case 'assistant':
      return event.message;
    case 'error':
      return DOT + event.message;
    default:
      return null;
  }
}

/**
 * A row of the agent feed: the user's request, an answer, one small progress line, a thinking
 * model's reasoning under its step, which opens to the text, or the fact check after a run,
 * which opens to its list of claims.
 */
export type FeedRow =
  | { kind: 'user'; text: string }
  | { kind: 'answer'; text: string }
  | { kind: 'progress'; text: string; failed?: boolean }
  | { kind: 'reasoning'; text: string }
  | { kind: 'factCheck'; text: string; claims: FactClaim[] };

function progressText(line: string): string {
  if (line.startsWith(THINKING)) return DOT + line;
  return line.startsWith('·') ? line : DOT + line;
}

/** The feed's rows, in log order; events without a line have no row. */
export function buildFeedRows(events: readonly AgentEvent[]): FeedRow[] {
  const rows: FeedRow[] = [];
  for (const event of events) {
    if (event.type === 'user') {
      rows.push({ kind: 'user', text: event.message });
    } else if (event.type === 'assistant') {
      rows.push({ kind: 'answer', text: event.message });
    } else if (event.type === 'reasoning') {
      // Blank reasoning would open to nothing.
      if (event.message.trim() !== '') rows.push({ kind: 'reasoning', text: event.message });
    } else if (event.type === 'factCheck') {
      const claims = Array.isArray(event.claims) ? event.claims : [];
      rows.push({ kind: 'factCheck', text: event.message, claims });
    } else {
      const line = formatLogLine(event);
      if (line === null) continue;
      rows.push(
        event.type === 'error'
          ? { kind: 'progress', text: progressText(line), failed: true }
          : { kind: 'progress', text: progressText(line) },
      );
    }
  }
  return rows;
}
