import type { FactClaim } from './marks';

/** One entry of the agent log. */
export type AgentEvent =
  | { type: 'user' | 'status' | 'assistant' | 'error'; message: string }
  | { type: 'tool'; name: string; args: unknown; result: string }
  /** A thinking model's reasoning, logged after its step's status, when the service sent one. */
  | { type: 'reasoning'; message: string }
  /** After a run: what the resume says that the archive does not hold. */
  | { type: 'factCheck'; message: string; claims: FactClaim[] };
