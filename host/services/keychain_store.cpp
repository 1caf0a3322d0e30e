/*
 * Synchronous front for the asynchronous keychain jobs. run() starts a job on the context object's
 * thread and waits up to the timeout for its finished signal. readSecret, writeSecret and
 * deleteSecret map the job's error onto found, missing or unavailable. A timed-out job yields an
 * unfinished Outcome, reported as unavailable.
 */
#include "services/keychain_store.hpp"

#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <future>
#include <memory>

#include <qt6keychain/keychain.h>

namespace kestrova::host {

namespace {

const char* const kUnavailable = "系统凭据存储不可用";

QString service() {
    return QString::fromLatin1(kCredentialService);
}

bool isFound(int error) {
    return error == QKeychain::NoError;
}
bool isMissing(int error) {
    return error == QKeychain::EntryNotFound;
}

}  // namespace

KeychainStore::KeychainStore(QObject* context, std::chrono::milliseconds timeout)
    : m_context(context), m_timeout(timeout) {}

KeychainStore::Outcome KeychainStore::run(const std::function<QKeychain::Job*()>& makeJob) const {
    // Shared with the job's callback, which may still fire after a timed-out wait.
    struct Pending {
        std::promise<Outcome> promise;
        QPointer<QEventLoop> loop;
    };
    auto pending = std::make_shared<Pending>();
    auto future = pending->promise.get_future();
    auto start = [makeJob, pending] {
        QKeychain::Job* job = makeJob();
        job->setAutoDelete(true);
        // The job may not fall back to unencrypted storage, so with no keychain service it fails.
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, [pending](QKeychain::Job* done) {
            Outcome outcome{true, done->error(), {}};
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) {
                outcome.secret = read->textData();
            }
            pending->promise.set_value(outcome);
            // The loop pointer is null once the waiting loop is gone, for example after a timeout,
            // so only the result is recorded.
            if (pending->loop) {
                pending->loop->quit();
            }
        });
        job->start();
    };

    const auto isReady = [&future] {
        return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    // On the context's thread, blocking would stall the job's own signals, so a local event loop
    // runs until the job finishes or the timer quits it.
    if (QThread::currentThread() == m_context->thread()) {
        QEventLoop loop;
        pending->loop = &loop;
        QTimer::singleShot(m_timeout, &loop, &QEventLoop::quit);
        start();
        // A job that finished during start() needs no loop.
        if (!isReady()) {
            loop.exec();
        }
    } else {
        // From another thread, the job is queued to the context's thread and this thread just
        // waits on the future.
        QMetaObject::invokeMethod(m_context, start, Qt::QueuedConnection);
        future.wait_for(m_timeout);
    }
    // Checked again, because a job that finishes only after the wait is ignored here.
    return isReady() ? future.get() : Outcome{};
}

Result<std::optional<std::string>> KeychainStore::readSecret(const std::string& key) {
    const Outcome outcome = run([key] {
        auto* job = new QKeychain::ReadPasswordJob(service());
        job->setKey(QString::fromStdString(key));
        return job;
    });
    // Found gives the stored text, missing gives nullopt, and any other error or a timeout gives
    // the unavailable failure.
    if (outcome.finished && isFound(outcome.error)) {
        return Result<std::optional<std::string>>::success(outcome.secret.toStdString());
    }
    if (outcome.finished && isMissing(outcome.error)) {
        return Result<std::optional<std::string>>::success(std::nullopt);
    }
    return Result<std::optional<std::string>>::failure(kUnavailable);
}

Result<void> KeychainStore::writeSecret(const std::string& key, const std::string& value) {
    const Outcome outcome = run([key, value] {
        auto* job = new QKeychain::WritePasswordJob(service());
        job->setKey(QString::fromStdString(key));
        job->setTextData(QString::fromStdString(value));
        return job;
    });
    return outcome.finished && isFound(outcome.error) ? Result<void>::success()
                                                      : Result<void>::failure(kUnavailable);
}

Result<void> KeychainStore::deleteSecret(const std::string& key) {
    const Outcome outcome = run([key] {
        auto* job = new QKeychain::DeletePasswordJob(service());
        job->setKey(QString::fromStdString(key));
        return job;
    });
    // Deleting a key that was never stored counts as success.
    return outcome.finished && (isFound(outcome.error) || isMissing(outcome.error))
               ? Result<void>::success()
               : Result<void>::failure(kUnavailable);
}

}  // namespace kestrova::host
