#pragma once

#include "app/app_core.hpp"
#include "bridge.hpp"
#include "open_requests.hpp"
#include "pdf_exports.hpp"
#include "platform/host_services.hpp"

namespace kestrova::host {

/// The window's own parts that host.* methods act on.
struct HostParts {
    PdfExports& pdfExports;
    OpenRequests& openRequests;
    ExportServices& exportServices;
};

/// The dispatch table: every method the page may call, by name ("namespace.method"), one
/// namespace per subsystem, mapped to the core or host service behind it. The page's wrappers
/// (ui/src/bridge, one file per namespace) call exactly these names.
BridgeMethodTable makeBridgeMethods(AppCore& core, const HostParts& parts);

// One filler per namespace, each in methods/{namespace}_methods.cpp.
void addAppMethods(BridgeMethodTable& table, AppCore& core);
void addArchiveMethods(BridgeMethodTable& table, AppCore& core);
void addResumeMethods(BridgeMethodTable& table, AppCore& core, ExportServices& exportServices);
void addAgentMethods(BridgeMethodTable& table, AppCore& core);
void addImportMethods(BridgeMethodTable& table, AppCore& core);
void addSettingsMethods(BridgeMethodTable& table, AppCore& core);
void addHostMethods(BridgeMethodTable& table, const HostParts& parts);

}  // namespace kestrova::host
