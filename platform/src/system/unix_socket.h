#pragma once

// Unix-domain stream sockets as message connections use them: every phase
// (connecting, sending, receiving) ends after at most two seconds, so a
// silent or stuck peer can never hold the caller.

#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>

namespace plat::detail {

inline constexpr int kPhaseLimitMs = 2000;

// Owns one descriptor and closes it when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_Fd(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept;
    UniqueFd& operator=(UniqueFd&& other) noexcept;

    int get() const { return m_Fd; }
    explicit operator bool() const { return m_Fd >= 0; }

private:
    int m_Fd = -1;
};

enum class IoResult { Done, Closed, TimedOut, Failed };

// Moves all `size` bytes within the phase limit; on Failed errno tells why.
IoResult SendAll(int fd, const void* data, size_t size);
// `received` tells how far a Closed or TimedOut transfer got.
IoResult ReceiveAll(int fd, void* data, size_t size, size_t& received);

// Waits up to timeoutMs (-1: without limit); false on timeout or signal.
bool WaitReadable(int fd, int timeoutMs);

// The next waiting connection of a listener, or empty (errno set).
UniqueFd Accept(int listener);

// The process at the other end, from the socket's peer credentials.
struct PeerIdentity {
    uid_t uid;
    pid_t pid;
};
std::optional<PeerIdentity> PeerOf(int fd);

// True when the process at the other end runs under our effective uid.
bool PeerIsUs(int fd);

bool FitsSocketAddress(const std::string& path);

// Connected within the phase limit, or empty with errno set (EAGAIN when
// the limit passed).
UniqueFd ConnectWithin(const std::string& path);

enum class Probe { Listening, Stale, Failed };
// Whether something still listens at the socket file, without waiting.
Probe ProbeSocket(const std::string& path);

// A nonblocking listener bound at `path`, the file made 0600; empty with
// errno set on failure, leaving no file behind.
UniqueFd ListenAt(const std::string& path);

} // namespace plat::detail
