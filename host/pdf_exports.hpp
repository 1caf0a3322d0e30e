#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/app_core.hpp"
#include "platform/host_services.hpp"
#include "util/json.hpp"

namespace kestrova::host {

/// The exports of PDF in flight: the page reports what it prints (the resume or its letter)
/// and what its pages show before it prints,
/// and when the web engine has written the file (or the user cancelled), the core writes
/// the title and author into it and checks it against that report on the thread pool. The
/// outcome reaches the page as the event {"type":"exportFinished","result":{"id", …}}.
class PdfExports {
public:
    using EventSink = std::function<void(Json event)>;

    explicit PdfExports(AppCore& core) : m_core(core) {}

    void setEventSink(EventSink sink) { m_sendEvent = std::move(sink); }

    /// Keeps what the next print holds and the text of each of its pages; returns the
    /// export's id.
    int expect(PrintedDocument document, std::vector<std::string> previewPages);

    /// The end of a print: `path` is empty when the save dialog was cancelled.
    void finish(const QString& path, bool success);

    /// Opens the folder of a finished export in the system's file manager.
    bool openFolder(int id) const;

private:
    AppCore& m_core;
    EventSink m_sendEvent;
    int m_lastId = 0;
    struct PendingPrint {
        int id;
        PrintedDocument document;
        std::vector<std::string> previewPages;
    };
    std::optional<PendingPrint> m_pending;
    std::map<int, QString> m_files;  // finished exports, for "打开所在文件夹"
};

}  // namespace kestrova::host
