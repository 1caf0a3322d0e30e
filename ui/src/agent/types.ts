/** One entry of the agent log. */
export type AgentEvent =
  | { type: 'user' | 'status' | 'assistant' | 'error'; message: string }
  | { type: 'tool'; name: string; args: unknown; result: string };
