#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/app_state.hpp"
#include "app/resume_store.hpp"

namespace kestrova {

/// How long the keeper waits after a change before it writes: a burst of changes (typing in
/// the job description, an agent's patches) is one write.
inline constexpr std::chrono::milliseconds kResumeKeepingDelay{600};

/// After a failed write the keeper tries again, waiting `first`, then twice as long each time,
/// at most `longest`: a full disk or a folder gone away may come back while the user works.
struct KeeperRetry {
    std::chrono::milliseconds first{1000};
    std::chrono::milliseconds longest{60'000};
};

/// The feed's line while the current resume cannot be written (once per spell of failures),
/// followed by the store's own description in brackets.
inline constexpr const char* RESUME_NOT_SAVED_PREFIX = "简历未能保存：稍后自动重试";
/// The feed's line once a write works again after a failure was reported.
inline constexpr const char* RESUME_SAVED_AGAIN = "简历已保存。";

/// The resume entry (see ResumeStore) for the state as it stands: the current resume with
/// the targets, the job description and the archive's name, with an empty `name` and
/// `createdAt` = now. Nothing without a resume or a usable id.
std::optional<Json> resumeEntryOf(const AppState& state, const Clock& clock);

/// Keeps the current resume in the resume store: a moment (`delay`) after the last change of
/// the resume, the targets, the job description or the archive's name, the entry is written
/// on a thread of its own, so that typing never waits for the disk. A resume replaced by
/// another one (a new build) within that moment is written too. The name and creation time
/// given earlier stay. A write that fails stays pending and is tried again (KeeperRetry); the
/// first failure of a spell is told in the agent feed (RESUME_NOT_SAVED_PREFIX …), and a later
/// success too (RESUME_SAVED_AGAIN). stop() writes what is still pending, so closing the
/// window loses nothing, and says when it could not.
class ResumeKeeper {
public:
    ResumeKeeper(AppState& state, ResumeStore& store, const Clock& clock,
                 std::chrono::milliseconds delay, KeeperRetry retry = {});
    ~ResumeKeeper();

    ResumeKeeper(const ResumeKeeper&) = delete;
    ResumeKeeper& operator=(const ResumeKeeper&) = delete;

    /// Starts listening to the state. Does nothing after stop().
    void start();
    /// Writes a pending change now. Fails with the store's description when a write failed;
    /// the change then stays pending.
    Result<void> flush();
    /// Writes a pending change and stops listening; for the application's end. Fails as
    /// flush does: what could not be written is lost once the program ends.
    Result<void> stop();

private:
    void noteChanges(const Json& changes);
    void run();
    Result<void> writePending();
    void noteOutcome(const Result<void>& written);

    AppState& m_state;
    ResumeStore& m_store;
    const Clock& m_clock;
    const std::chrono::milliseconds m_delay;
    const KeeperRetry m_retry;
    std::chrono::milliseconds m_retryDelay{0};  // the wait before the next try; 0: no failure
    bool m_failureTold = false;                 // the feed knows of the current failures
    std::mutex m_mutex;
    std::mutex m_writing;  // one write at a time: the thread's or a flush's
    std::condition_variable m_wake;
    std::optional<std::chrono::steady_clock::time_point> m_due;
    std::map<std::string, Json> m_pending;  // entries to write, by resume id
    bool m_started = false;
    bool m_stopped = false;
    std::thread m_thread;
};

}  // namespace kestrova
