#pragma once

#include <QString>

#include "platform/host_services.hpp"
#include "services/keychain_store.hpp"
#include "util/time.hpp"

namespace kestrova::host {

/// The platform's services for the core, from Qt: the data folder in the platform's data
/// location, the resource folder beside the program, the system's credential storage and
/// the system clock.
class QtHostServices final : public HostServices {
public:
    /// `context` is the object whose thread runs the credential store's jobs (the
    /// application, on the GUI thread).
    explicit QtHostServices(QObject* context);

    std::filesystem::path appDataFolder() const override;
    std::filesystem::path resourceFolder() const override;
    CredentialStore& credentials() override { return m_credentials; }
    const Clock& clock() const override { return m_clock; }

private:
    KeychainStore m_credentials;
    SystemClock m_clock;
};

/// The application data folder: "com.kestrova.desktop" in the platform's data location
/// (Linux: $XDG_DATA_HOME or ~/.local/share).
std::filesystem::path applicationDataFolder();

/// The resource folder of a program in `programFolder`: share/kestrova beside its bin/.
QString resourceFolderBeside(const QString& programFolder);

/// The application cache folder: "com.kestrova.desktop" in the platform's cache location
/// (Linux: $XDG_CACHE_HOME or ~/.cache).
QString applicationCacheFolder();

}  // namespace kestrova::host
