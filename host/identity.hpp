#pragma once

namespace kestrova::host {

/// Who the program is: shown in the window title, names the data folder.
struct AppIdentity {
    static constexpr const char* name = "Kestrova";
    static constexpr const char* version = "0.1.0";
    static constexpr const char* identifier = "com.kestrova.desktop";
    static constexpr const char* description = "Kestrova desktop resume assistant";
};

}  // namespace kestrova::host
