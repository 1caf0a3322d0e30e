import type { FeedLine } from './types/agent';
import type { Host } from './client';
import { host } from './connection';

/** What the core did with a send of the agent panel. */
export interface SendOutcome {
  /** True when the typed text was taken as a request, so the field empties. */
  clearInput: boolean;
}

/**
 * The page's answer to an export that the agent asked for: the export's result word, or its
 * failure, for the model; `note` is the line the feed shows under the export's row, which the
 * model never sees (it names the file, and the file's path names the user).
 */
export type ExportAnswer = ({ result: string } | { error: string }) & { note?: string };

/** The resume agent and its log. */
export function agentMethods(client: Host) {
  return {
    /**
     * The panel's send action. Resolves as soon as the core has decided what to do; an agent
     * run goes on in the background while `agentBusy` is true.
     */
    send: (input: string) => client.call<SendOutcome>('agent.send', { input }),
    /**
     * "写求职信": the agent writes the resume's cover letter (a resume is built first when there
     * is none). The core logs why it cannot, without an archive or a usable model.
     */
    writeCoverLetter: () => client.call<null>('agent.writeCoverLetter'),
    /** "缩短到一页": the core's fixed request that takes the letter down to one page. */
    shortenCoverLetter: () => client.call<null>('agent.shortenCoverLetter'),
    /** The panel's "停止": the run in progress stops at once and logs that it was stopped. */
    stop: () => client.call<null>('agent.stop'),
    /** Answers an `exportRequest` event with the export's result word or its failure. */
    answerExport: (id: number, answer: ExportAnswer) =>
      client.call<null>('agent.answerExport', { id, ...answer }),
    /** Adds a line of the page's own to the agent log. */
    pushEvent: (event: FeedLine) => client.call<null>('agent.pushEvent', { event }),
    clearLog: () => client.call<null>('agent.clearLog'),
  };
}

export const agentApi = agentMethods(host);
