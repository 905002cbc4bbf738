#include "WorkerPool.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Brakko {
namespace {

// A thread waiting for chunks others run gives up its time slice between
// looks after this many pauses.
constexpr int kLooksBeforeYield = 4000;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

} // namespace

WorkerPool::~WorkerPool() { Stop(); }

void WorkerPool::SetWorkers(unsigned workers) {
    if (workers != m_Workers) {
        Stop();
        m_Workers = workers;
    }
}

void WorkerPool::Start() {
    m_Stopping.store(false, std::memory_order_relaxed);
    for (unsigned helper = 1; helper <= m_Workers; ++helper) {
        m_Threads.emplace_back([this, helper] { Serve(helper); });
    }
}

void WorkerPool::Stop() {
    if (m_Threads.empty()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping.store(true, std::memory_order_relaxed);
        ++m_Round;
    }
    m_Wake.notify_all();
    for (std::thread& thread : m_Threads) {
        thread.join();
    }
    m_Threads.clear();
}

void WorkerPool::Run(size_t chunks, Call call, void* work) {
    if (m_Workers == 0 || chunks < 2) {
        for (size_t chunk = 0; chunk < chunks; ++chunk) {
            call(work, static_cast<uint32_t>(chunk), 0);
        }
        return;
    }
    if (m_Threads.empty()) {
        Start();
    }
    m_Call = call;
    m_Work = work;
    m_Done.store(0, std::memory_order_relaxed);
    m_Ticket.store(static_cast<uint64_t>(chunks) << 32, std::memory_order_release);
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Round;
    }
    m_Wake.notify_all();
    TakeChunks(0);
    WaitFor([&] { return m_Done.load(std::memory_order_acquire) == chunks; });
}

void WorkerPool::Wait(int look) {
    if (look < kLooksBeforeYield) {
        Pause();
    } else {
        std::this_thread::yield();
    }
}

// An idle worker sleeps at once: a search hands out a round a frame, and
// more apart, longer than a worker may look for work without taking the
// driver's cores, and the thread that hands a round out takes chunks while
// the workers wake.
void WorkerPool::Serve(unsigned helper) {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Wake.wait(lock, [&] { return m_Round != seen; });
            seen = m_Round;
        }
        if (m_Stopping.load(std::memory_order_relaxed)) {
            return;
        }
        TakeChunks(helper);
    }
}

void WorkerPool::TakeChunks(unsigned helper) {
    uint32_t chunk = 0;
    while (TakeChunk(chunk)) {
        m_Call(m_Work, chunk, helper);
        m_Done.fetch_add(1, std::memory_order_release);
    }
}

// A chunk taken belongs to the round whose ticket it was taken from: that
// round cannot end, nor the next begin, before the chunk is done.
bool WorkerPool::TakeChunk(uint32_t& chunk) {
    uint64_t ticket = m_Ticket.load(std::memory_order_acquire);
    for (;;) {
        const auto count = static_cast<uint32_t>(ticket >> 32);
        const auto next = static_cast<uint32_t>(ticket);
        if (next >= count) {
            return false;
        }
        if (m_Ticket.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel,
                                           std::memory_order_acquire)) {
            chunk = next;
            return true;
        }
    }
}

} // namespace Brakko
