// Every type that crosses the bridge, and the calls that carry them.
export type * from './types/agent';
export type * from './types/archive';
export type * from './types/marks';
export type * from './types/match';
export type * from './types/resume';
export type * from './types/state';
export type { Host, HostEvents, HostEventType, HostListener } from './client';
export { host } from './connection';
export { messageOf } from './messageOf';
export type {
  Catalog,
  FontOption,
  ItemField,
  ProfileFieldInfo,
  SectionKind,
  StandInFace,
  TemplateInfo,
} from './app';
export { appApi, appMethods } from './app';
export type {
  ArchiveEdit,
  FlowOutcome,
  LeaveAnswer,
  LeaveOccasion,
  LeaveQuestion,
  LeaveStep,
  NameAndSaveOutcome,
  OpenedArchive,
  ProfileField,
  SaveOutcome,
} from './archive';
export { archiveApi, archiveMethods } from './archive';
export type {
  ChangeBase,
  ChangeBaseId,
  EditTarget,
  ExportCheck,
  ExportFormat,
  ExportSource,
  ExportWritten,
  FitMeasurement,
  FitStep,
  PresetsOutcome,
  ResumeEdit,
  ResumeListing,
  StoredResumeRow,
  ThemePreset,
} from './resume';
export { resumeApi, resumeMethods } from './resume';
export type { ExportAnswer, SendOutcome } from './agent';
export { agentApi, agentMethods } from './agent';
export type {
  ImportAnswer,
  ImportChoice,
  ImportKind,
  ImportReview,
  ImportReviewEntry,
  ImportReviewGroup,
  ImportStep,
  PickedImportFile,
} from './import';
export { importApi, importMethods } from './import';
export type { ApiKeyStorage, LlmInput, StoragePathsOutcome } from './settings';
export { settingsApi, settingsMethods } from './settings';
export type { ExportOutcome, OpenFileRequest } from './host';
export { hostApi, hostMethods } from './host';
