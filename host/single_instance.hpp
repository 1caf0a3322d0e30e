#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

class QLocalServer;

namespace kestrova::host {

/// What a later start hands to the program already running on the same data folder.
struct HandOver {
    QStringList files;        ///< absolute paths to open, possibly none
    QString activationToken;  ///< the desktop's token for raising a window, when it gave one
};

/// One program per data folder. The first start holds a lock file in the data folder for
/// its whole run and listens on a local socket (in the user's private runtime folder, named
/// after the data folder); a later start finds the lock, hands its request over the socket
/// and ends. A lock left by a program that was killed is stale (its process is gone) and
/// is taken over. While the holder starts up or shuts down (lock held, socket not
/// answering) a later start waits for one of the two, within a bound.
class SingleInstance {
public:
    enum class Claim {
        First,       ///< this program holds the data folder now
        HandedOver,  ///< the running program took the request: end with status 0
        NoAnswer,    ///< the holder neither answered nor let go in time
    };

    explicit SingleInstance(const std::filesystem::path& dataFolder);
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /// Takes the data folder, or hands `request` to the program holding it. Needs no Qt
    /// application (a later start ends before it would make one).
    Claim claim(const HandOver& request, std::chrono::milliseconds patience);

    /// Once the application exists (and after claim() returned First): accepts hand-overs
    /// of later starts and passes each to `receive` on this thread. False when the socket
    /// cannot be opened; the program then runs without taking hand-overs.
    bool listen(std::function<void(const HandOver&)> receive);

    /// The program is closing: later starts wait for the lock instead of handing over to a
    /// program that is going away. The lock itself is released by the destructor.
    void stopListening();

private:
    bool handOver(const HandOver& request);

    QLockFile m_lock;
    QString m_socketPath;
    std::unique_ptr<QLocalServer> m_server;
};

}  // namespace kestrova::host
