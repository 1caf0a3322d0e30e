#pragma once

#include <functional>

class QWidget;

namespace kestrova {
class AppCore;
}

namespace kestrova::host {

/// First writes the current resume; when that fails, says so in a native dialog ("重试",
/// "仍然关闭" or "取消"). Then asks, in a native dialog over `window`, what becomes of unsaved
/// archive edits before the window closes: "保存" (save, then close), "不保存" (close without
/// saving) or "取消" (keep the window open). Without unsaved edits it asks nothing. An archive
/// without a name cannot be saved from here: `askForName` shows the page's naming card and the
/// window stays open; a failed save is reported and the window stays open too. Returns whether the
/// window may close.
bool confirmClose(QWidget* window, AppCore& core, const std::function<void()>& askForName);

}  // namespace kestrova::host
