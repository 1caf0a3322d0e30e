#include "single_instance.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace kestrova::host {

namespace {

constexpr qint64 kMaxMessageBytes = 64 * 1024;
constexpr int kMaxFiles = 16;
constexpr int kConnectMs = 500;
constexpr int kAnswerMs = 2000;
constexpr unsigned long kRetryPauseMs = 100;
// A peer that connects and says nothing is dropped after this long.
constexpr int kPeerTimeoutMs = 5000;
// Unix socket addresses hold at most 107 bytes.
constexpr qsizetype kMaxSocketPathBytes = 100;
const QByteArray kAccepted = "ok\n";

QString lockFileIn(const std::filesystem::path& dataFolder) {
    const QString folder = QString::fromStdString(dataFolder.string());
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("kestrova.lock"));
}

// The socket's name is derived from the data folder, so programs on different data folders
// never meet; it lives in the user's private runtime folder when there is one.
QString socketPathFor(const std::filesystem::path& dataFolder) {
    const QString folder = QDir(QString::fromStdString(dataFolder.string())).canonicalPath();
    const QString name =
        QStringLiteral("kestrova-") +
        QString::fromLatin1(
            QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString path = QDir(runtime.isEmpty() ? QDir::tempPath() : runtime).filePath(name);
    return path.toUtf8().size() <= kMaxSocketPathBytes ? path
                                                       : QDir(QDir::tempPath()).filePath(name);
}

QByteArray encode(const HandOver& request) {
    const QJsonObject message{{QStringLiteral("files"), QJsonArray::fromStringList(request.files)},
                              {QStringLiteral("activationToken"), request.activationToken}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

// Only absolute paths are taken, at most kMaxFiles of them; anything else in the message is
// ignored (the peer is another start of this program by the same user, but checked all the same).
HandOver decode(const QByteArray& line) {
    HandOver request;
    const QJsonObject message = QJsonDocument::fromJson(line).object();
    for (const QJsonValue& file : message.value(QStringLiteral("files")).toArray()) {
        const QString path = file.toString();
        if (!path.isEmpty() && QDir::isAbsolutePath(path) && request.files.size() < kMaxFiles) {
            request.files << path;
        }
    }
    request.activationToken = message.value(QStringLiteral("activationToken")).toString();
    return request;
}

// Reads one line from a later start, answers it and passes it on.
void serve(QLocalSocket* socket, const std::function<void(const HandOver&)>& receive) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kPeerTimeoutMs, socket, [socket] { socket->abort(); });
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, receive] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf('\n');
        if (end < 0) {
            if (buffer->size() > kMaxMessageBytes) {
                socket->abort();
            }
            return;
        }
        const HandOver request = decode(buffer->left(end));
        socket->write(kAccepted);
        socket->disconnectFromServer();
        receive(request);
    });
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& dataFolder)
    : m_lock(lockFileIn(dataFolder)), m_socketPath(socketPathFor(dataFolder)) {
    // A lock is stale only when its program is gone, never by age: a run lasts for hours.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    stopListening();
}

SingleInstance::Claim SingleInstance::claim(const HandOver& request,
                                            std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (m_lock.tryLock(0)) {
            return Claim::First;
        }
        // A data folder where no lock can be written: nothing to share it with either.
        if (m_lock.error() != QLockFile::LockFailedError) {
            return Claim::First;
        }
        if (handOver(request)) {
            return Claim::HandedOver;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return Claim::NoAnswer;
        }
        QThread::msleep(kRetryPauseMs);
    }
}

bool SingleInstance::handOver(const HandOver& request) {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kConnectMs)) {
        return false;
    }
    socket.write(encode(request));
    if (!socket.waitForBytesWritten(kAnswerMs)) {
        return false;
    }
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(kAnswerMs)) {
            return false;
        }
        answer += socket.readAll();
    }
    return answer == kAccepted;
}

bool SingleInstance::listen(std::function<void(const HandOver&)> receive) {
    // The lock is ours, so a socket file left here belongs to a program that was killed.
    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        m_server.reset();
        return false;
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(),
                     [server = m_server.get(), receive = std::move(receive)] {
                         while (QLocalSocket* socket = server->nextPendingConnection()) {
                             serve(socket, receive);
                         }
                     });
    return true;
}

void SingleInstance::stopListening() {
    m_server.reset();
}

}  // namespace kestrova::host
