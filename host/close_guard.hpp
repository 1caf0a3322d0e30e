#pragma once

#include <functional>

class QWidget;

namespace kestrova {
class AppCore;
}

namespace kestrova::host {

/// First writes the current resume; when that fails, says so in a native dialog ("重试",
/// "仍然关闭" or "取消"). Then asks the core's "leave this archive?" question for the window
/// closing (core/app/leave_decision) in a native dialog over `window` and carries out the
/// answer there: nothing to ask or a save that succeeded closes; an archive without a name
/// calls `askForName` (the page's naming card) and the window stays; a failed save is reported
/// and the window stays. Returns whether the window may close.
bool confirmClose(QWidget* window, AppCore& core, const std::function<void()>& askForName);

}  // namespace kestrova::host
