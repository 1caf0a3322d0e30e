import type { AgentEvent, FactClaim, JobMatch } from '../bridge';

/** The feed's line for each call of a tool, by the tool's name (the core's catalogue). */
export type ToolLabels = Readonly<Record<string, string>>;

const DOT = '· ';

/**
 * A tool's label; a name without one shows as itself (a tool the model made up, whose refused
 * call still shows in the feed).
 */
function toolLabel(name: string, labels: ToolLabels): string {
  // Own members only: a tool called "toString" must not pick up Object.prototype's.
  return Object.hasOwn(labels, name) ? (labels[name] ?? name) : name;
}

/** A status that begins a model call ("思考。 2/8"): its line stands without a dot. */
function isStep(event: AgentEvent): boolean {
  return event.type === 'status' && event.phase === 'step';
}

/**
 * One line for an event of the agent log, or null for unknown types and those drawn as rows of
 * their own ("user", "reasoning", "factCheck", "jobMatch"). A tool shows its label from `labels`.
 */
export function formatLogLine(event: AgentEvent, labels: ToolLabels): string | null {
  switch (event.type) {
    case 'status':
      return isStep(event) ? event.message : DOT + event.message;
    case 'tool':
      return DOT + toolLabel(event.name, labels);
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
 * model's reasoning under its step, which opens to the text, the fact check after a run, which
 * opens to its list of claims, or the job match after a run, which opens to its requirements.
 */
export type FeedRow =
  | { kind: 'user'; text: string }
  | { kind: 'answer'; text: string }
  | { kind: 'progress'; text: string; failed?: boolean }
  | { kind: 'reasoning'; text: string }
  | { kind: 'factCheck'; text: string; claims: FactClaim[] }
  | { kind: 'jobMatch'; text: string; match: JobMatch };

/**
 * The feed's rows, in log order; events without a line have no row. Every progress row begins
 * with a dot, a step's too.
 */
export function buildFeedRows(events: readonly AgentEvent[], labels: ToolLabels): FeedRow[] {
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
    } else if (event.type === 'jobMatch') {
      // A record without its list still shows its line.
      const requirements = Array.isArray(event.match?.requirements) ? event.match.requirements : [];
      rows.push({ kind: 'jobMatch', text: event.message, match: { ...event.match, requirements } });
    } else {
      const line = formatLogLine(event, labels);
      if (line === null) continue;
      const text = isStep(event) ? DOT + line : line;
      rows.push(
        event.type === 'error'
          ? { kind: 'progress', text, failed: true }
          : { kind: 'progress', text },
      );
    }
  }
  return rows;
}
