/*
 * Debounces changes of the current resume into background writes to the resume store. noteChanges,
 * hooked into the state by start(), builds an entry from the state and queues it by id in
 * m_pending with a due time. run() waits on its own thread until that time and calls writePending,
 * which swaps the queue out under m_mutex and writes each entry while holding m_writing. Entries
 * that fail go back into the queue, and noteOutcome schedules a retry with a doubling wait and
 * pushes at most one failure line and one recovery line per spell of failures. stop() unhooks from
 * the state, joins the thread and flushes what is left.
 */
#include "app/resume_keeper.hpp"

#include <algorithm>
#include <utility>

#include "util/json_access.hpp"

namespace kestrova {
namespace {

// The members whose change is a change of the kept entry.
constexpr const char* kKeptMembers[] = {"resume", "targetCompany", "targetRole", "jd", "fileXPath"};

}  // namespace

// Gives nothing when the resume is not an object or its id fails ResumeStore::isValidId, so such a
// resume is never queued.
std::optional<Json> resumeEntryOf(const AppState& state, const Clock& clock) {
    const ResumeDocument resume = state.resume();
    const std::string id = textMember(resume, "id");
    if (!resume.is_object() || !ResumeStore::isValidId(id)) {
        return std::nullopt;
    }
    // Both dates are now here; writePending carries over a stored non-empty createdAt and name,
    // and the store overwrites updatedAt on write.
    const std::string now = nowIso(clock);
    return Json{{"schemaVersion", kResumeFileSchemaVersion},
                {"id", id},
                {"name", ""},
                {"createdAt", now},
                {"updatedAt", now},
                {"archiveName", state.fileXPath()},
                {"targetCompany", state.targetCompany()},
                {"targetRole", state.targetRole()},
                {"jd", state.jd()},
                {"document", resume}};
}

ResumeKeeper::ResumeKeeper(AppState& state, ResumeStore& store, const Clock& clock,
                           std::chrono::milliseconds delay, KeeperRetry retry)
    : m_state(state), m_store(store), m_clock(clock), m_delay(delay), m_retry(retry) {}

ResumeKeeper::~ResumeKeeper() {
    (void)stop();  // the close guard has asked the user about a failure already
}

void ResumeKeeper::start() {
    {
        const std::lock_guard lock(m_mutex);
        // A second start, or a start after stop, returns here instead of launching another thread
        // into m_thread.
        if (m_started || m_stopped) {
            return;
        }
        m_started = true;
        m_thread = std::thread([this] { run(); });
    }
    m_state.setKeeper([this](const Json& changes) { noteChanges(changes); });
}

void ResumeKeeper::noteChanges(const Json& changes) {
    // A change that touches none of kKeptMembers queues no write.
    bool kept = false;
    for (const char* member : kKeptMembers) {
        kept = kept || changes.contains(member);
    }
    if (!kept) {
        return;
    }
    std::optional<Json> entry = resumeEntryOf(m_state, m_clock);
    if (!entry) {
        return;
    }
    const std::lock_guard lock(m_mutex);
    const std::string id = (*entry)["id"].get<std::string>();
    // Keyed by id: a later change of the same resume replaces its queued entry, while an entry of
    // another id (a resume replaced by a new build) stays queued beside it.
    m_pending[id] = std::move(*entry);
    // Each change pushes the due time back, so a burst is one write; with a 600 ms delay, changes
    // at 0, 400 and 900 ms give one write at about 1500 ms.
    m_due = std::chrono::steady_clock::now() + m_delay;
    m_wake.notify_all();
}

Result<void> ResumeKeeper::flush() {
    {
        const std::lock_guard lock(m_mutex);
        // With the due time cleared, run() does not start a second write for the queue this flush
        // is about to take.
        m_due.reset();
    }
    const Result<void> written = writePending();
    noteOutcome(written);
    return written;
}

Result<void> ResumeKeeper::stop() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopped) {
            return Result<void>::success();
        }
        m_stopped = true;
        m_wake.notify_all();
    }
    // Unhooking first means no change can be queued after the final flush below.
    m_state.setKeeper({});
    if (m_thread.joinable()) {
        m_thread.join();
    }
    // Runs after the join, so this last write never overlaps one of the thread's.
    return flush();
}

void ResumeKeeper::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopped) {
        // Nothing scheduled: sleep until noteChanges or noteOutcome sets m_due, or stop() wakes
        // the loop.
        if (!m_due) {
            m_wake.wait(lock);
            continue;
        }
        // Writes only when the wait timed out and the due time still stands; a due time cleared by
        // flush() or moved later by a new change loops back to wait again.
        if (m_wake.wait_until(lock, *m_due) == std::cv_status::timeout && m_due &&
            std::chrono::steady_clock::now() >= *m_due) {
            m_due.reset();
            // The lock is released while writing, so noteChanges never waits for the disk.
            lock.unlock();
            noteOutcome(writePending());
            lock.lock();
        }
    }
}

Result<void> ResumeKeeper::writePending() {
    // One writer at a time, so a flush and the thread never write the same files at once.
    const std::lock_guard writing(m_writing);
    std::map<std::string, Json> pending;
    {
        const std::lock_guard lock(m_mutex);
        pending.swap(m_pending);
    }
    std::optional<std::string> failure;
    std::map<std::string, Json> unwritten;
    for (auto& [id, entry] : pending) {
        if (Result<std::optional<Json>> stored = m_store.read(id); stored.ok() && stored.value()) {
            // resumeEntryOf always gives an empty name and createdAt = now; copying the stored
            // values keeps the user's name and the first creation time.
            for (const char* carried : {"name", "createdAt"}) {
                const std::string kept = textMember(*stored.value(), carried);
                if (!kept.empty()) {
                    entry[carried] = kept;
                }
            }
        }
        if (Result<void> written = m_store.write(entry); !written.ok()) {
            failure = written.error();
            unwritten.emplace(id, std::move(entry));
        }
    }
    if (!failure) {
        return Result<void>::success();
    }
    const std::lock_guard lock(m_mutex);
    for (auto& [id, entry] : unwritten) {
        // try_emplace keeps an entry queued during the write, so a failed older entry never
        // replaces a newer one.
        m_pending.try_emplace(id, std::move(entry));  // a newer change of it waits already
    }
    return Result<void>::failure(*failure);
}

// A failure is tried again later, the wait doubling, and told once; a success after a told
// failure is told too.
void ResumeKeeper::noteOutcome(const Result<void>& written) {
    std::optional<AgentEvent> told;
    {
        const std::lock_guard lock(m_mutex);
        if (written.ok()) {
            // Zero means no failure, so the next failure starts again from m_retry.first.
            m_retryDelay = std::chrono::milliseconds(0);
            if (std::exchange(m_failureTold, false)) {
                told = statusEvent(StatusPhase::Note, RESUME_SAVED_AGAIN);
            }
        } else {
            // With the defaults the waits are 1000, 2000, 4000, … 32000 ms, then 60000 ms each
            // time after.
            m_retryDelay = m_retryDelay.count() == 0 ? m_retry.first
                                                     : std::min(m_retryDelay * 2, m_retry.longest);
            // No retry once stopped; an existing due time already leads to a write of the whole
            // queue, failed entries included.
            if (!m_stopped && !m_due) {
                m_due = std::chrono::steady_clock::now() + m_retryDelay;
                m_wake.notify_all();
            }
            if (!std::exchange(m_failureTold, true)) {
                told = messageEvent(
                    "error", std::string(RESUME_NOT_SAVED_PREFIX) + "（" + written.error() + "）");
            }
        }
    }
    // The event is pushed after m_mutex is released, so the state is never called while the keeper
    // holds it.
    if (told) {
        m_state.pushAgentEvent(std::move(*told));
    }
}

}  // namespace kestrova
