import type { FlowOutcome } from './archive';
import type { StoragePaths } from './types/archive';
import type { Host } from './client';
import { host } from './connection';

/** New model settings from the page; without `apiKey` the stored key stays. */
export interface LlmInput {
  baseUrl: string;
  model: string;
  apiKey?: string;
}

/** The outcome of saving the storage paths: the line to show and the paths as now stored. */
export interface StoragePathsOutcome {
  message: string;
  paths: StoragePaths;
}

export type ApiKeyStorage = 'stored' | 'thisRunOnly' | 'lost';

/** Settings that outlive a run, and the model settings in use. */
export function settingsMethods(client: Host) {
  return {
    setLlm: (config: LlmInput) => client.call<null>('settings.setLlm', { ...config }),
    /** The address a chat call with this base URL posts to, as the core builds it. */
    requestUrl: (baseUrl: string) => client.call<string>('settings.requestUrl', { baseUrl }),
    storagePaths: () => client.call<StoragePaths>('settings.storagePaths'),
    /** Saves trimmed paths; resolves with the message to show, never rejects for a bad path. */
    saveStoragePaths: (paths: StoragePaths) =>
      client.call<StoragePathsOutcome>('settings.saveStoragePaths', { ...paths }),
    /**
     * Stores the model settings in use; the key goes to the system's credential store. The
     * message is the line the panel shows: only the credential store's failures have one.
     */
    saveLlmConfig: () => client.call<FlowOutcome>('settings.saveLlmConfig'),
    /** Where the key saved last lives: the credential store, only this run, or nowhere any more. */
    apiKeyStorage: () => client.call<ApiKeyStorage>('settings.apiKeyStorage'),
  };
}

export const settingsApi = settingsMethods(host);
