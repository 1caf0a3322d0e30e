import type { FactClaim } from './marks';
import type { JobMatch } from './match';

/**
 * Where a status entry stands in a run: a request begins, a model call begins ("思考。 2/8"),
 * the call goes again (text protocol, shorter, after a wait), or a note outside the loop.
 */
export type StatusPhase = 'start' | 'step' | 'retry' | 'note';

/** One entry of the agent log. */
export type AgentEvent =
  | { type: 'user' | 'assistant' | 'error'; message: string }
  | { type: 'status'; phase: StatusPhase; message: string }
  | { type: 'tool'; name: string; args: unknown; result: string }
  /** A thinking model's reasoning, logged after its step's status, when the service sent one. */
  | { type: 'reasoning'; message: string }
  /** After a run: what the resume says that the archive does not hold. */
  | { type: 'factCheck'; message: string; claims: FactClaim[] }
  /** After a run: how the resume and the archive cover the job description. */
  | { type: 'jobMatch'; message: string; match: JobMatch };

/** A line the page adds to the agent log itself; the core logs a status of it as a note. */
export interface FeedLine {
  type: 'user' | 'status' | 'assistant' | 'error';
  message: string;
}
