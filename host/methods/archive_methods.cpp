// archive.* and settings.*: the archive library, the archive document model and the
// settings that outlive a run.
#include "bridge_methods.hpp"
#include "archive/file_x.hpp"
#include "methods/method_args.hpp"

namespace kestrova::host {

namespace {

Json summaries(const std::vector<ArchiveSummary>& list) {
    Json out = Json::array();
    for (const ArchiveSummary& summary : list) {
        out.push_back(toJson(summary));
    }
    return out;
}

Json optionalText(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

SectionCandidate sectionCandidate(const Json& candidate) {
    SectionCandidate out{std::nullopt, textArg(candidate, "type"), textArg(candidate, "title")};
    if (const auto id = optionalTextOrNullArg(candidate, "id"); id && *id) {
        out.id = **id;
    }
    return out;
}

void addLibraryMethods(BridgeMethodTable& table, ArchiveLibrary& library) {
    table["archive.list"] = {[&library](const Json&) {
        return summaries(valueOrThrow(library.listArchives()));
    }};
    table["archive.read"] = {[&library](const Json& args) {
        return optionalText(valueOrThrow(library.readArchiveText(textArg(args, "name"))));
    }};
    table["archive.write"] = {[&library](const Json& args) {
        return toJson(valueOrThrow(library.writeArchiveText(textArg(args, "name"), textArg(args, "text"))));
    }};
    table["archive.create"] = {[&library](const Json& args) {
        return toJson(valueOrThrow(library.createArchive(textArg(args, "name"), textArg(args, "text"))));
    }};
    table["archive.rename"] = {[&library](const Json& args) {
        return toJson(valueOrThrow(library.renameArchive(textArg(args, "oldName"), textArg(args, "newName"))));
    }};
    table["archive.delete"] = {[&library](const Json& args) {
        orThrow(library.deleteArchive(textArg(args, "name")));
        return Json(nullptr);
    }};
    table["archive.sanitizeName"] = {[](const Json& args) {
        return Json(sanitizeArchiveName(textArg(args, "name")));
    }};
}

void addDocumentMethods(BridgeMethodTable& table, const Clock& clock) {
    table["archive.createBlank"] = {[&clock](const Json&) { return createBlankArchive(clock); }};
    table["archive.validate"] = {[](const Json& args) {
        return valueOrThrow(validateFileX(anyArg(args, "value")));
    }};
    table["archive.serialize"] = {[&clock](const Json& args) {
        return Json(serializeFileX(objectArg(args, "archive"), clock));
    }};
    table["archive.checkSectionTitle"] = {[](const Json& args) {
        return optionalText(
            checkSectionTitle(anyArg(args, "sections"), sectionCandidate(objectArg(args, "candidate"))));
    }};
}

void addSettingsMethods(BridgeMethodTable& table, AppCore& core) {
    ArchiveLibrary& library = core.library();
    table["settings.getStoragePaths"] = {[&library](const Json&) {
        return toJson(library.getStoragePaths());
    }};
    table["settings.saveStoragePaths"] = {[&library](const Json& args) {
        orThrow(library.saveStoragePaths(valueOrThrow(storagePathsFromJson(args))));
        return Json(nullptr);
    }};
    // The credential storage may take its time (a D-Bus round trip, a locked keyring).
    table["settings.saveLlmConfig"] = {[&core](const Json&) {
        orThrow(core.saveCurrentLlmConfig());
        return Json(nullptr);
    }, true};
    table["settings.apiKeyStorage"] = {[&core](const Json&) {
        switch (core.llmSettings().apiKeyStorage()) {
        case ApiKeyStorage::ThisRunOnly:
            return Json("thisRunOnly");
        case ApiKeyStorage::Lost:
            return Json("lost");
        case ApiKeyStorage::Stored:
            break;
        }
        return Json("stored");
    }};
}

}  // namespace

void addArchiveMethods(BridgeMethodTable& table, AppCore& core) {
    addLibraryMethods(table, core.library());
    addDocumentMethods(table, core.host().clock());
    addSettingsMethods(table, core);
}

}  // namespace kestrova::host
