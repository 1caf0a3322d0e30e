#pragma once

namespace kestrova::host {

/// Builds the window, the web engine profile, the scheme handler and the
/// bridge, and runs the event loop until the window closes. Returns the exit
/// code; when the window or the web view cannot be set up it says so on
/// stderr and returns non-zero.
int runApplication(int argc, char** argv);

}  // namespace kestrova::host
