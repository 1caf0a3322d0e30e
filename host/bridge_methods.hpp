#pragma once

#include "app/app_core.hpp"
#include "bridge.hpp"

namespace kestrova::host {

/// The dispatch table: every method the page may call, by name
/// ("subsystem.operation"), mapped to the core or host service behind it.
BridgeMethodTable makeBridgeMethods(AppCore& core);

// One filler per subsystem, in methods/.
void addAppMethods(BridgeMethodTable& table, AppCore& core);
void addArchiveMethods(BridgeMethodTable& table, AppCore& core);
void addResumeStateMethods(BridgeMethodTable& table, AppCore& core);
void addArchivePageMethods(BridgeMethodTable& table, AppCore& core);
void addImportMethods(BridgeMethodTable& table, AppCore& core);
void addResumeMethods(BridgeMethodTable& table, AppCore& core);
void addResumeLibraryMethods(BridgeMethodTable& table, AppCore& core);
void addAgentMethods(BridgeMethodTable& table, AppCore& core);
void addExportMethods(BridgeMethodTable& table, AppCore& core);

}  // namespace kestrova::host
