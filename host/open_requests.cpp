/*
 * Each request is described once as it arrives, then either sent straight to the page or queued.
 * The first takeWaiting call sets m_pageReady, so requests queue until the page asks and are sent
 * one by one as events after that.
 */
#include "open_requests.hpp"

#include <QFileInfo>

#include "app/desktop_files.hpp"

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

Json OpenRequests::describe(const QString& file) const {
    return describeOpenedFile(m_core, file.toStdString(), QFileInfo(file).fileName().toStdString());
}

}  // namespace kestrova::host
