#pragma once

#include "app/host_services.hpp"
#include "services/keychain_store.hpp"
#include "services/recent_files.hpp"
#include "util/time.hpp"

namespace kestrova::host {

/// The platform's services for the core, from Qt: the data folder in the platform's data
/// location, the resource folder beside the program, the system's credential storage, the
/// system clock and the desktop's recent files.
class QtHostServices final : public HostServices {
public:
    /// `context` is the object whose thread runs the credential store's jobs (the
    /// application, on the GUI thread).
    explicit QtHostServices(QObject* context);

    std::filesystem::path appDataFolder() const override;
    std::filesystem::path resourceFolder() const override;
    CredentialStore& credentials() override { return m_credentials; }
    const Clock& clock() const override { return m_clock; }
    void noteRecentArchive(const std::filesystem::path& file) override;

private:
    KeychainStore m_credentials;
    SystemClock m_clock;
    RecentFiles m_recentFiles;
};

/// The application data folder: "com.kestrova.desktop" in the platform's data location
/// (Linux: $XDG_DATA_HOME or ~/.local/share).
std::filesystem::path applicationDataFolder();

}  // namespace kestrova::host
