#pragma once

namespace kestrova::host {

/// Gives the program's own windows — file, colour and message dialogs — the page's colour
/// scheme, so a dark page does not open light dialogs. A desktop's own dialogs (a portal's)
/// follow the desktop instead.
void applyColorScheme(bool dark);

}  // namespace kestrova::host
