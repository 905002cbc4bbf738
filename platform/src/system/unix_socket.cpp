/*
 * Opens, checks and uses Unix-domain stream sockets under time limits. ListenAt and Accept serve
 * the listening side, ConnectWithin and ProbeSocket the connecting side, and SendAll and
 * ReceiveAll then move whole blocks over a connected descriptor. Both transfers alternate between
 * WaitFor and a nonblocking call, with one Deadline spanning the whole block. Sockets travel as
 * UniqueFd, and where setup fails Abandon closes them without losing errno.
 */
#include "unix_socket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace plat::detail {
namespace {

using Clock = std::chrono::steady_clock;

// Real time on purpose: the test clock must not stretch socket limits.
class Deadline {
public:
    Deadline() : m_End(Clock::now() + std::chrono::milliseconds(kPhaseLimitMs)) {}
    int RemainingMs() const {
        // Rounded up, so 0.4 ms left still waits 1 ms instead of ending early as 0. A passed
        // deadline gives 0, never a negative number, which poll would take as no limit.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_End - Clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }

private:
    Clock::time_point m_End;
};

// Waits for `events` until the deadline; false when it passed.
bool WaitFor(int fd, short events, const Deadline& deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, deadline.RemainingMs());
        // An error or hangup also counts as ready, even though it was not asked for; the send or
        // recv that follows then reports it.
        if (ready > 0) {
            return true;
        }
        // After a signal the loop polls again with the time left worked out anew, so signals do
        // not extend the limit.
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies the terminating NUL too, so the path must satisfy FitsSocketAddress before it gets
    // here.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

int ConnectTo(int fd, const std::string& path) {
    const sockaddr_un address = AddressOf(path);
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

UniqueFd NewSocket(int flags) {
    return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0));
}

// Closes a socket that failed, keeping the errno that tells why.
UniqueFd Abandon(UniqueFd&& fd) {
    // close may overwrite errno, so the inner block ends, and closes the descriptor, before the
    // saved value is put back.
    const int err = errno;
    { const UniqueFd closing(std::move(fd)); }
    errno = err;
    return UniqueFd();
}

} // namespace

UniqueFd::~UniqueFd() {
    if (m_Fd >= 0) {
        ::close(m_Fd);
    }
}

UniqueFd::UniqueFd(UniqueFd&& other) noexcept : m_Fd(std::exchange(other.m_Fd, -1)) {}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        // The inner exchange empties `other`, the outer one stores its descriptor here and passes
        // the previous one to `old`, which closes it at the end of the block.
        UniqueFd old(std::exchange(m_Fd, std::exchange(other.m_Fd, -1)));
    }
    return *this;
}

IoResult SendAll(int fd, const void* data, size_t size) {
    const Deadline deadline;
    const auto* next = static_cast<const char*>(data);
    while (size > 0) {
        if (!WaitFor(fd, POLLOUT, deadline)) {
            return IoResult::TimedOut;
        }
        // MSG_DONTWAIT keeps a blocking socket from holding the call past the deadline when it
        // takes less than poll promised. MSG_NOSIGNAL turns a vanished peer into an EPIPE error
        // instead of a SIGPIPE that could end the process.
        const ssize_t sent = ::send(fd, next, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            return IoResult::Failed;
        }
        next += sent;
        size -= static_cast<size_t>(sent);
    }
    return IoResult::Done;
}

IoResult ReceiveAll(int fd, void* data, size_t size, size_t& received) {
    const Deadline deadline;
    auto* next = static_cast<char*>(data);
    received = 0;
    while (received < size) {
        if (!WaitFor(fd, POLLIN, deadline)) {
            return IoResult::TimedOut;
        }
        const ssize_t got = ::recv(fd, next + received, size - received, MSG_DONTWAIT);
        // The loop condition keeps the requested length above zero, so 0 can only mean that the
        // peer has finished sending.
        if (got == 0) {
            return IoResult::Closed;
        }
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            return IoResult::Failed;
        }
        received += static_cast<size_t>(got);
    }
    return IoResult::Done;
}

bool WaitReadable(int fd, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) > 0;
}

UniqueFd Accept(int listener) {
    // On Linux the new socket does not inherit the listener's nonblocking mode; the transfers work
    // in either mode because they pass MSG_DONTWAIT themselves.
    return UniqueFd(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
}

std::optional<PeerIdentity> PeerOf(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) {
        return std::nullopt;
    }
    return PeerIdentity{peer.uid, peer.pid};
}

bool PeerIsUs(int fd) {
    const std::optional<PeerIdentity> peer = PeerOf(fd);
    // A peer whose credentials cannot be read counts as foreign.
    return peer && peer->uid == ::geteuid();
}

bool FitsSocketAddress(const std::string& path) {
    // Strictly less, to leave room for the NUL: a 108-byte field takes paths of up to 107 bytes.
    return path.size() < sizeof(sockaddr_un{}.sun_path);
}

UniqueFd ConnectWithin(const std::string& path) {
    UniqueFd fd = NewSocket(0);
    if (!fd) {
        return fd;
    }
    // A blocking connect to a full backlog waits at most the send timeout.
    const timeval limit{kPhaseLimitMs / 1000, (kPhaseLimitMs % 1000) * 1000};
    // The timeout has to be set before connecting to have an effect on it, and it stays on the
    // returned socket. 2000 ms splits into 2 s and 0 µs.
    if (::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0 ||
        ConnectTo(fd.get(), path) != 0) {
        return Abandon(std::move(fd));
    }
    return fd;
}

Probe ProbeSocket(const std::string& path) {
    const UniqueFd fd = NewSocket(SOCK_NONBLOCK);
    if (!fd) {
        return Probe::Failed;
    }
    // EAGAIN means the backlog is full, which takes a live listener.
    if (ConnectTo(fd.get(), path) == 0 || errno == EAGAIN) {
        return Probe::Listening;
    }
    // A refused connection means the file exists but nobody listens on it; a missing file is
    // Failed, not Stale.
    return errno == ECONNREFUSED ? Probe::Stale : Probe::Failed;
}

UniqueFd ListenAt(const std::string& path) {
    UniqueFd fd = NewSocket(SOCK_NONBLOCK);
    if (!fd) {
        return fd;
    }
    const sockaddr_un address = AddressOf(path);
    // bind creates the file and fails when the path already exists, so a stale file must be
    // removed beforehand. That existing file is not unlinked here, as it may belong to another
    // listener.
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return Abandon(std::move(fd));
    }
    // Nobody can connect before listen(), and the folder admits only us.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd.get(), 16) != 0) {
        ::unlink(path.c_str());
        return Abandon(std::move(fd));
    }
    return fd;
}

} // namespace plat::detail
