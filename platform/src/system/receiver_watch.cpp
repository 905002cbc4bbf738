#include "receiver_watch.h"

#include "platform/clock.h"

#include <fstream>
#include <string>

namespace plat::detail {
namespace {

enum class ProcessState { Gone, Stopped, Running };

// The state letter of /proc/<pid>/stat follows the name in parentheses,
// which may itself hold parentheses and spaces.
ProcessState StateOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return ProcessState::Gone;
    }
    const size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) {
        return ProcessState::Running;
    }
    const char state = line[nameEnd + 2];
    if (state == 'Z' || state == 'X') {
        return ProcessState::Gone;
    }
    return state == 'T' || state == 't' ? ProcessState::Stopped : ProcessState::Running;
}

} // namespace

const char* ReceiverWatch::Refusal() {
    const std::lock_guard guard(m_Lock);
    if (Resting()) {
        return "did not answer lately";
    }
    return KnownStopped() ? "the receiver is stopped" : nullptr;
}

void ReceiverWatch::Learn(pid_t pid) {
    const std::lock_guard guard(m_Lock);
    m_Pid = pid;
}

bool ReceiverWatch::Stopped() {
    const std::lock_guard guard(m_Lock);
    return KnownStopped();
}

void ReceiverWatch::Unanswered() {
    const std::lock_guard guard(m_Lock);
    m_UnansweredAt = GetTickCount();
}

// A process that is gone is forgotten; the next connection names the new one.
bool ReceiverWatch::KnownStopped() {
    if (!m_Pid) {
        return false;
    }
    switch (StateOf(*m_Pid)) {
    case ProcessState::Gone:
        m_Pid.reset();
        return false;
    case ProcessState::Stopped:
        return true;
    default:
        return false;
    }
}

// Unsigned ticks, so the 32-bit wrap does not matter.
bool ReceiverWatch::Resting() const {
    return m_UnansweredAt && GetTickCount() - *m_UnansweredAt < kUnansweredRestMs;
}

} // namespace plat::detail
