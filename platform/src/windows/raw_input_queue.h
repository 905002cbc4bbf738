#pragma once

#include "platform/rawinput.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace plat::detail {

inline constexpr size_t kRawInputLimit = 4096;

// One window's raw records; fills only while a consumer is attached.
class RawInputQueue {
public:
    void Attach() { m_Attached = true; }
    // Forgets what was waiting.
    void Detach();
    // Drops the oldest record (with one diagnostic per process) when full.
    void Push(const RawInputRecord& record);
    void DrainInto(std::vector<RawInputRecord>& out);

private:
    bool m_Attached = false;
    std::deque<RawInputRecord> m_Records;
};

} // namespace plat::detail
