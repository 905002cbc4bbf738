/*
 * Buffers raw records, in order of arrival, between whoever pushes them and an attached consumer
 * that drains them.
 */
#include "raw_input_queue.h"

#include "system/diagnostics.h"

namespace plat::detail {

void RawInputQueue::Detach() {
    m_Attached = false;
    m_Records.clear();
}

void RawInputQueue::Push(const RawInputRecord& record) {
    if (!m_Attached) {
        return;
    }
    if (m_Records.size() >= kRawInputLimit) {
        DiagnoseOnce("raw-input-full", "raw input queue full: dropping the oldest records");
        m_Records.pop_front();
    }
    m_Records.push_back(record);
}

// Appends, so what the caller already has in `out` stays in front.
void RawInputQueue::DrainInto(std::vector<RawInputRecord>& out) {
    out.insert(out.end(), m_Records.begin(), m_Records.end());
    m_Records.clear();
}

} // namespace plat::detail
