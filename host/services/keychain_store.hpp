#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

#include "platform/host_services.hpp"

namespace QKeychain {
class Job;
}

namespace kestrova::host {

/// The operating system's credential storage through QtKeychain (Secret Service on
/// Linux, Credential Manager on Windows, Keychain on macOS), every entry under the
/// service "com.kestrova.desktop".
///
/// Callable from any thread: the keychain's jobs always run on the thread of
/// `context` (the GUI thread), and a caller elsewhere waits for them. Every job is
/// timed out, since a locked or hung service may never answer. Anything but success or
/// "no such entry" counts as "unavailable".
class KeychainStore : public CredentialStore {
public:
    explicit KeychainStore(QObject* context,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10));

    Result<std::optional<std::string>> readSecret(const std::string& key) override;
    Result<void> writeSecret(const std::string& key, const std::string& value) override;
    Result<void> deleteSecret(const std::string& key) override;

private:
    struct Outcome {
        bool finished = false;
        int error = 0;  // QKeychain::Error
        QString secret;
    };

    /// Starts the job made by `makeJob` on the context's thread and waits for it.
    Outcome run(const std::function<QKeychain::Job*()>& makeJob) const;

    QObject* m_context;
    std::chrono::milliseconds m_timeout;
};

}  // namespace kestrova::host
