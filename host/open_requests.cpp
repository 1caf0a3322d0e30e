#include "open_requests.hpp"

#include <QFileInfo>
#include <filesystem>
#include <optional>

#include "archive/archive_files.hpp"
#include "import/extract.hpp"

namespace kestrova::host {

OpenRequests::OpenRequests(AppCore& core, std::function<void(const Json& event)> sendEvent)
    : m_core(core), m_sendEvent(std::move(sendEvent)) {}

void OpenRequests::add(const QString& file) {
    Json request = describe(file);
    if (m_pageReady) {
        m_sendEvent(Json{{"type", "openFile"}, {"request", std::move(request)}});
    } else {
        m_waiting.push_back(std::move(request));
    }
}

Json OpenRequests::takeWaiting() {
    m_pageReady = true;
    Json waiting = Json::array();
    for (Json& request : m_waiting) {
        waiting.push_back(std::move(request));
    }
    m_waiting.clear();
    return waiting;
}

// {"path", "name", "archiveName"} for an archive of the library, which opens directly;
// {"path", "name", "kind"} for any other file, imported as the page's "导入" does (kind null
// when the file is of no kind that can be imported).
Json OpenRequests::describe(const QString& file) const {
    const std::string path = file.toStdString();
    const std::string name = QFileInfo(file).fileName().toStdString();
    Json request{{"path", path}, {"name", name}};
    const std::filesystem::path filePath(std::u8string(path.begin(), path.end()));
    if (const std::optional<std::string> archiveName = archiveNameOf(m_core.library(), filePath)) {
        request["archiveName"] = *archiveName;
        return request;
    }
    const std::optional<ImportKind> kind = importKindOf(name);
    request["kind"] = kind ? Json(std::string(importKindName(*kind))) : Json(nullptr);
    return request;
}

}  // namespace kestrova::host
