#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "app/app_core.hpp"
#include "util/json.hpp"

namespace kestrova::host {

/// Files the desktop asks the program to open (its own command line, and those that later
/// starts hand over), passed to the page, which opens them as the user would: an archive of
/// the library through "打开", any other file through "导入". Until the page has asked for
/// the first time, requests wait here; after that each goes out at once as an "openFile"
/// event. Used on the GUI thread only.
class OpenRequests {
public:
    OpenRequests(AppCore& core, std::function<void(const Json& event)> sendEvent);

    /// Asks the page to open `file` (an absolute path).
    void add(const QString& file);

    /// The requests waiting so far, oldest first; from now on new ones go out as events.
    Json takeWaiting();

private:
    Json describe(const QString& file) const;

    AppCore& m_core;
    std::function<void(const Json&)> m_sendEvent;
    std::vector<Json> m_waiting;
    bool m_pageReady = false;
};

}  // namespace kestrova::host
