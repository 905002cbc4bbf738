#pragma once

// A few threads that take a share of work split into chunks, beside the
// thread that hands it out. They start when first needed and stay until
// the pool goes: a search hands out work every frame, far too often to
// start threads for it. Between rounds they sleep until woken.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace Brakko {

class WorkerPool {
public:
    WorkerPool() = default;
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Threads beside the calling one; 0 does all work on the calling
    // thread. Threads running are joined first.
    void SetWorkers(unsigned workers);
    unsigned Workers() const { return m_Workers; }

    // Calls `work(chunk, helper)` once for every chunk from 0 to
    // `chunks` - 1, on the calling thread (helper 0) and the workers
    // (helpers 1 to Workers()), whichever takes it first; returns when all
    // are done. Chunks run at once must touch nothing another writes.
    template <class Work> void ForEachChunk(size_t chunks, Work&& work) {
        using Held = std::remove_reference_t<Work>;
        Run(
            chunks,
            [](void* held, uint32_t chunk, unsigned helper) {
                (*static_cast<Held*>(held))(chunk, helper);
            },
            const_cast<void*>(static_cast<const void*>(&work)));
    }

    // Waits, looking, until `ready()`: for work of chunks taken before, which
    // runs meanwhile.
    template <class Ready> static void WaitFor(Ready&& ready) {
        for (int look = 0; !ready(); ++look) {
            Wait(look);
        }
    }

private:
    static void Wait(int look);
    using Call = void (*)(void*, uint32_t, unsigned);
    void Run(size_t chunks, Call call, void* work);
    void Start();
    void Stop();
    void Serve(unsigned helper);
    // Runs chunks until none is left to take.
    void TakeChunks(unsigned helper);
    bool TakeChunk(uint32_t& chunk);

    unsigned m_Workers = 0;
    std::vector<std::thread> m_Threads;
    // Rounds handed out, under the mutex; a worker woken to a new one takes
    // chunks.
    std::mutex m_Mutex;
    uint64_t m_Round = 0;
    std::atomic<bool> m_Stopping{false};
    std::condition_variable m_Wake;
    // Of the round running: its chunks in the high half, the next to take
    // in the low half, so that a chunk is taken by one exchange and never
    // past the last.
    std::atomic<uint64_t> m_Ticket{0};
    std::atomic<uint32_t> m_Done{0};
    // Read only by a thread that has taken a chunk of the round.
    Call m_Call = nullptr;
    void* m_Work = nullptr;
};

} // namespace Brakko
