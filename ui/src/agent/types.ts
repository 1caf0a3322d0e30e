import type { FactClaim } from '../resume/marks';

/** One entry of the agent log. */
export type AgentEvent =
  | { type: 'user' | 'status' | 'assistant' | 'error'; message: string }
  | { type: 'tool'; name: string; args: unknown; result: string }
  /** After a run: what the resume says that the archive does not hold. */
  | { type: 'factCheck'; message: string; claims: FactClaim[] };
