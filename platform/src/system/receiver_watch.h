#pragma once

// What a sender knows of the process behind one remote window, so that a
// receiver that is stopped or does not answer costs the sender nothing
// instead of a full phase limit per message.

#include "platform/types.h"

#include <mutex>
#include <optional>
#include <sys/types.h>

namespace plat::detail {

// How long sends to a window that let one time out fail at once, on the
// layer's clock.
inline constexpr DWORD kUnansweredRestMs = 10000;

class ReceiverWatch {
public:
    // Why a send must not even be tried, or null when it may be.
    const char* Refusal();
    // The process id from the connection's peer credentials.
    void Learn(pid_t pid);
    // True when the process learnt last is stopped (state T or t).
    bool Stopped();
    // A send timed out: refuse the next ones for the rest period.
    void Unanswered();

private:
    bool KnownStopped();
    bool Resting() const;

    std::mutex m_Lock;
    std::optional<pid_t> m_Pid;
    std::optional<DWORD> m_UnansweredAt;
};

} // namespace plat::detail
