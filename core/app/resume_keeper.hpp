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

/// The resume entry (see ResumeStore) for the state as it stands: the current resume with
/// the targets, the job description and the archive's name, with an empty `name` and
/// `createdAt` = now. Nothing without a resume or a usable id.
std::optional<Json> resumeEntryOf(const AppState& state, const Clock& clock);

/// Keeps the current resume in the resume store: a moment (`delay`) after the last change of
/// the resume, the targets, the job description or the archive's name, the entry is written
/// on a thread of its own, so that typing never waits for the disk. A resume replaced by
/// another one (a new build) within that moment is written too. The name and creation time
/// given earlier stay. stop() writes what is still pending, so closing the window loses
/// nothing.
class ResumeKeeper {
public:
    ResumeKeeper(AppState& state, ResumeStore& store, const Clock& clock,
                 std::chrono::milliseconds delay);
    ~ResumeKeeper();

    ResumeKeeper(const ResumeKeeper&) = delete;
    ResumeKeeper& operator=(const ResumeKeeper&) = delete;

    /// Starts listening to the state. Does nothing after stop().
    void start();
    /// Writes a pending change now.
    void flush();
    /// Writes a pending change and stops listening; for the application's end.
    void stop();

private:
    void noteChanges(const Json& changes);
    void run();
    void writePending();

    AppState& m_state;
    ResumeStore& m_store;
    const Clock& m_clock;
    const std::chrono::milliseconds m_delay;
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
