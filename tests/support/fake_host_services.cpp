/*
 * An in-memory credential store whose calls all fail with one fixed message while switched
 * unavailable, and host services rooted in a temporary folder that is removed with the object.
 */
#include "support/fake_host_services.hpp"

namespace kestrova::test {

namespace {

// One failure text for every call while unavailable, so tests can compare against it.
constexpr const char* kUnavailable = "credential store unavailable";

}  // namespace

// A missing key succeeds with nullopt; only unavailability makes a read fail.
Result<std::optional<std::string>> FakeCredentialStore::readSecret(const std::string& key) {
    const std::lock_guard lock(m_mutex);
    if (m_unavailable) {
        return Result<std::optional<std::string>>::failure(kUnavailable);
    }
    const auto found = m_secrets.find(key);
    return Result<std::optional<std::string>>::success(
        found == m_secrets.end() ? std::nullopt : std::optional<std::string>(found->second));
}

Result<void> FakeCredentialStore::writeSecret(const std::string& key, const std::string& value) {
    const std::lock_guard lock(m_mutex);
    if (m_unavailable) {
        return Result<void>::failure(kUnavailable);
    }
    // Overwrites any value already under the key.
    m_secrets[key] = value;
    return Result<void>::success();
}

Result<void> FakeCredentialStore::deleteSecret(const std::string& key) {
    const std::lock_guard lock(m_mutex);
    if (m_unavailable) {
        return Result<void>::failure(kUnavailable);
    }
    // Erasing a key that is not there still succeeds.
    m_secrets.erase(key);
    return Result<void>::success();
}

void FakeCredentialStore::setUnavailable(bool unavailable) {
    const std::lock_guard lock(m_mutex);
    m_unavailable = unavailable;
}

// Ignores m_unavailable, so a test can inspect contents after calls have been refused.
std::optional<std::string> FakeCredentialStore::secret(const std::string& key) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_secrets.find(key);
    return found == m_secrets.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// Only the resource folder is created here; the app-data folder is left absent. m_root is declared
// first, so it exists before this body runs.
FakeHostServices::FakeHostServices(std::string_view now) : m_clock(now) {
    std::filesystem::create_directory(resourceFolder());
}

std::filesystem::path FakeHostServices::appDataFolder() const {
    return m_root.path() / "app-data";
}

std::filesystem::path FakeHostServices::resourceFolder() const {
    return m_root.path() / "install";
}

}  // namespace kestrova::test
