#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host_services.hpp"
#include "support/fixed_clock.hpp"
#include "support/temp_dir.hpp"

namespace kestrova::test {

/// A credential store in memory that a test can switch into being unavailable.
class FakeCredentialStore final : public CredentialStore {
public:
    Result<std::optional<std::string>> readSecret(const std::string& key) override;
    Result<void> writeSecret(const std::string& key, const std::string& value) override;
    Result<void> deleteSecret(const std::string& key) override;

    /// While unavailable, every call fails and nothing changes.
    void setUnavailable(bool unavailable);

    /// What the store holds under `key`, whether or not it is available.
    std::optional<std::string> secret(const std::string& key) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_secrets;
    bool m_unavailable = false;
};

/// Host services over a fresh temporary folder: an application data folder that does not
/// exist yet ("app-data"), an existing, empty resource folder ("install"), a fixed clock
/// and an in-memory credential store.
class FakeHostServices final : public HostServices {
public:
    explicit FakeHostServices(std::string_view now = "2026-07-21T08:30:00.000Z");

    std::filesystem::path appDataFolder() const override;
    std::filesystem::path resourceFolder() const override;
    CredentialStore& credentials() override { return m_credentials; }
    const Clock& clock() const override { return m_clock; }

    FakeCredentialStore& fakeCredentials() { return m_credentials; }
    FixedClock& fixedClock() { return m_clock; }
    /// The temporary folder holding both folders, free for a test's own files.
    const std::filesystem::path& root() const { return m_root.path(); }

private:
    TempDir m_root;
    FixedClock m_clock;
    FakeCredentialStore m_credentials;
};

}  // namespace kestrova::test
