import type { ArchiveSummary, FileX, StoragePaths } from '../archive/types';
import { host } from './services';

/** The archive library: archives stored by name in the archives folder. */
export const archiveLibrary = {
  list: () => host.call<ArchiveSummary[]>('archive.list'),
  /** The stored text, or null when there is no such archive. */
  read: (name: string) => host.call<string | null>('archive.read', { name }),
  write: (name: string, text: string) => host.call<ArchiveSummary>('archive.write', { name, text }),
  create: (name: string, text: string) =>
    host.call<ArchiveSummary>('archive.create', { name, text }),
  rename: (oldName: string, newName: string) =>
    host.call<ArchiveSummary>('archive.rename', { oldName, newName }),
  remove: (name: string) => host.call<null>('archive.delete', { name }),
  sanitizeName: (name: string) => host.call<string>('archive.sanitizeName', { name }),
};

/** An archive read or made by the library dialog, with the name it is stored under. */
export interface OpenedArchive {
  archive: FileX;
  name: string;
}

/**
 * The archive library dialog's operations. Each resolves with what the dialog needs or rejects
 * with the exact message to show in its banner.
 */
export const archiveLibraryFlows = {
  /** Reads, parses and validates the stored archive. */
  open: (name: string) => host.call<OpenedArchive>('archiveLibrary.open', { name }),
  /** Stores a blank archive under the (sanitised) name. */
  create: (name: string) => host.call<OpenedArchive>('archiveLibrary.create', { name }),
  rename: (oldName: string, newName: string) =>
    host.call<ArchiveSummary>('archiveLibrary.rename', { oldName, newName }),
  remove: (name: string) => host.call<null>('archiveLibrary.delete', { name }),
};

/** The outcome of saving the storage paths: the line to show and the paths as now stored. */
export interface StoragePathsOutcome {
  message: string;
  paths: StoragePaths;
}

/** The archive document model: blank forms, validation, serialisation, the title rule. */
export const archiveModel = {
  createBlank: () => host.call<FileX>('archive.createBlank'),
  /** The normalised archive; rejects with the validation message. */
  validate: (value: unknown) => host.call<FileX>('archive.validate', { value }),
  serialize: (archive: FileX) => host.call<string>('archive.serialize', { archive }),
  /** Null when accepted, else the message to show. */
  checkSectionTitle: (
    sections: FileX['sections'],
    candidate: { id?: string; type: string; title: string },
  ) => host.call<string | null>('archive.checkSectionTitle', { sections, candidate }),
};

/** Settings that outlive a run. */
export const settings = {
  getStoragePaths: () => host.call<StoragePaths>('settings.getStoragePaths'),
  saveStoragePaths: (paths: StoragePaths) =>
    host.call<null>('settings.saveStoragePaths', { ...paths }),
  /** Saves trimmed paths; resolves with the message to show, never rejects for a bad path. */
  saveStoragePathsFlow: (paths: StoragePaths) =>
    host.call<StoragePathsOutcome>('settings.saveStoragePathsFlow', { ...paths }),
  /** Stores the model settings in use; the key goes to the system's credential store. */
  saveLlmConfig: () => host.call<null>('settings.saveLlmConfig'),
  /** Where the key saved last lives: the credential store, only this run, or nowhere any more. */
  apiKeyStorage: () => host.call<ApiKeyStorage>('settings.apiKeyStorage'),
};

export type ApiKeyStorage = 'stored' | 'thisRunOnly' | 'lost';
