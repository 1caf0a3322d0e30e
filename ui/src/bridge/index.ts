export type { Host, HostEvents, HostEventType, HostListener } from './client';
export type { AppInfo } from './services';
export { appInfo, host, openInBrowser } from './services';
export type { ApiKeyStorage, OpenedArchive, StoragePathsOutcome } from './archive';
export { archiveLibrary, archiveLibraryFlows, archiveModel, settings } from './archive';
export type {
  ArchiveEdit,
  FlowOutcome,
  NameAndSaveOutcome,
  ProfileField,
  SaveOutcome,
} from './archivePage';
export { archivePage } from './archivePage';
export type {
  ChangeBase,
  ChangeBaseId,
  Diagnostic,
  ExportAnswer,
  ExportOutcome,
  FitMeasurement,
  FitStep,
  SendOutcome,
  ThemePreset,
} from './resume';
export { agent, imageWork, pdfExport, resumeModel, systemFonts, themePresets } from './resume';
export type {
  ImportKind,
  ImportReview,
  ImportReviewEntry,
  ImportReviewGroup,
  PickedImportFile,
} from './importing';
export { importing } from './importing';
export type { OpenFileRequest } from './desktop';
export { desktop } from './desktop';
export type { ResumeListing, StoredResumeRow } from './resumeLibrary';
export { resumeLibrary } from './resumeLibrary';
export type { ExportedFile } from './exporting';
export { exporting } from './exporting';
