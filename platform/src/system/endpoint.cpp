/*
 * Lets other processes of the same user send messages to a titled window through a Unix socket.
 * Open prepares the folder, clears a stale socket, listens, and registers an in-process window, so
 * local and remote senders reach the same handler. Pump accepts a connection and passes it to
 * Serve, which checks the peer, reads one frame, runs the handler and sends back its result.
 * Nothing is received unless the owner calls Pump. Impl owns the socket, its file and the window,
 * and its destructor takes them down.
 */
#include "diagnostics.h"
#include "endpoint_folder.h"
#include "platform/error.h"
#include "platform/message_wire.h"
#include "platform/messages.h"
#include "remote_window.h"
#include "unix_socket.h"
#include "window_table.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

using detail::IoResult;

// One diagnostic per cause, naming the endpoint.
void Complain(const std::string& path, const char* why) {
    // The cause combines path and reason, so a different problem at the same endpoint is still
    // reported.
    detail::DiagnoseOnce(("endpoint:" + path + ":" + why).c_str(), "endpoint %s: %s", path.c_str(),
                         why);
}

// Returns nullptr_t so that Open can return it directly as an empty unique_ptr. The code is set
// after the diagnostic, so writing that cannot overwrite it.
std::nullptr_t Refuse(const std::string& path, DWORD code, const char* why) {
    Complain(path, why);
    SetLastError(code);
    return nullptr;
}

const char* Describe(IoResult result) {
    switch (result) {
    case IoResult::Closed:
        return "message cut short";
    case IoResult::TimedOut:
        return "peer timed out";
    default:
        return "receive failed";
    }
}

// Device and inode together tell one file from another, even when a new file has taken over the
// same path.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino};
}

// Makes room for a new endpoint at `path`: nothing there, or a socket whose
// owner is gone. A live endpoint or any other file stays untouched.
DWORD ClearStaleSocket(const std::string& path) {
    struct stat info {};
    // lstat looks at a symbolic link itself, so a link to a socket counts as a file in the way. A
    // failed lstat counts as a free path, and ListenAt meets any real obstacle.
    if (::lstat(path.c_str(), &info) != 0) {
        return ERROR_SUCCESS;
    }
    if (!S_ISSOCK(info.st_mode)) {
        Complain(path, "a file that is no socket is in the way");
        return ERROR_ACCESS_DENIED;
    }
    switch (detail::ProbeSocket(path)) {
    case detail::Probe::Listening:
        Complain(path, "already open");
        return ERROR_ALREADY_EXISTS;
    case detail::Probe::Stale:
        ::unlink(path.c_str());
        return ERROR_SUCCESS;
    default:
        Complain(path, std::strerror(errno));
        return ErrorFromErrno(errno);
    }
}

} // namespace

struct MessageEndpoint::Impl {
    detail::UniqueFd listener;
    std::string path;
    FileIdentity file;
    Handler handler;
    HWND hwnd = nullptr;

    // Also runs when Open gives up early. `file` is then still 0:0, which does not match the file
    // at the path, so a live endpoint that caused the refusal keeps its socket. The window goes
    // first because its callback points to this object.
    ~Impl() {
        detail::RemoveWindow(hwnd);
        // Only our own socket: a later endpoint may have replaced it.
        if (IdentityOf(path) == file) {
            ::unlink(path.c_str());
        }
    }

    // An empty result tells the window table that this message is not handled here. For endpoint
    // messages lParam must point to a COPYDATASTRUCT.
    std::optional<LRESULT> DeliverHere(UINT msg, WPARAM wParam, LPARAM lParam) {
        if (!detail::IsEndpointMessage(msg)) {
            return std::nullopt;
        }
        return handler(msg, wParam, *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    }

    // Reads one frame; the complete frame's buffer, or null after a
    // diagnostic. A connection closed before its first byte is a probe
    // (ClearStaleSocket) and passes silently.
    std::unique_ptr<uint8_t[]> ReceiveFrame(int fd, wire::Frame& frame) {
        std::array<uint8_t, wire::kHeaderSize> header{};
        size_t received = 0;
        const IoResult result = detail::ReceiveAll(fd, header.data(), header.size(), received);
        if (result != IoResult::Done) {
            if (result != IoResult::Closed || received != 0) {
                Complain(path, Describe(result));
            }
            return nullptr;
        }
        const wire::Decoded decoded = wire::DecodeFrame(header.data(), header.size());
        // With just the header at hand, NeedMore is the normal answer for a frame with data, and
        // Complete means the header is the whole frame. Either way frameSize is known.
        if (decoded.status != wire::DecodeStatus::NeedMore &&
            decoded.status != wire::DecodeStatus::Complete) {
            Complain(path, wire::Describe(decoded.status));
            return nullptr;
        }
        // The size comes from the sender, so a failed allocation ends in a diagnostic instead of
        // an exception.
        std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[decoded.frameSize]);
        if (!bytes) {
            Complain(path, "out of memory");
            return nullptr;
        }
        std::memcpy(bytes.get(), header.data(), header.size());
        // The header is already in place, so only the remainder is read: a frame 10 bytes longer
        // than its header asks for 10 more.
        const IoResult rest = detail::ReceiveAll(fd, bytes.get() + header.size(),
                                                 decoded.frameSize - header.size(), received);
        if (rest != IoResult::Done) {
            Complain(path, Describe(rest));
            return nullptr;
        }
        // Decoded again over the full buffer, so the frame's data pointer leads into `bytes`; the
        // caller must keep that buffer while it uses the frame.
        frame = wire::DecodeFrame(bytes.get(), decoded.frameSize).frame;
        return bytes;
    }

    void Serve(int fd) {
        // The peer is checked before any of its bytes are read.
        if (!detail::PeerIsUs(fd)) {
            Complain(path, "refused a peer of another user");
            return;
        }
        wire::Frame frame;
        // Held until the end of the function because `data` points into it while the handler runs.
        const std::unique_ptr<uint8_t[]> bytes = ReceiveFrame(fd, frame);
        if (!bytes) {
            return;
        }
        const COPYDATASTRUCT data{frame.dwData, frame.count, const_cast<uint8_t*>(frame.bytes)};
        // The handler runs inside Pump, and the sender gets its answer only after it returns.
        const auto answer = wire::EncodeAnswer(handler(frame.msg, frame.wParam, data));
        if (detail::SendAll(fd, answer.data(), answer.size()) != IoResult::Done) {
            Complain(path, "could not answer");
        }
    }
};

std::unique_ptr<MessageEndpoint> MessageEndpoint::Open(const char* title, const char* className,
                                                       Handler handler) {
    const std::string folder = detail::EndpointFolder();
    if (title == nullptr || !handler) {
        // No endpoint path exists yet, so the folder stands in for it in the diagnostic.
        return Refuse(folder, ERROR_INVALID_PARAMETER, "an endpoint needs a title and a handler");
    }
    // PrepareFolder has already reported the reason, so only the error code is set here.
    if (!detail::PrepareFolder(folder)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->path = detail::EndpointPath(folder, detail::EndpointName(title, className));
    if (!detail::FitsSocketAddress(impl->path)) {
        return Refuse(impl->path, ERROR_INVALID_NAME, "name too long for a socket");
    }
    if (const DWORD code = ClearStaleSocket(impl->path); code != ERROR_SUCCESS) {
        SetLastError(code);
        return nullptr;
    }
    impl->listener = detail::ListenAt(impl->path);
    if (!impl->listener) {
        return Refuse(impl->path, ErrorFromErrno(errno), std::strerror(errno));
    }
    // Noted right after the socket file is created, so the destructor can recognise it later.
    impl->file = IdentityOf(impl->path).value_or(FileIdentity{});
    // Stored before the window is added, so the first message already finds it.
    impl->handler = std::move(handler);
    impl->hwnd = detail::AddWindow(detail::WindowKind::InProcess, title, className ? className : "",
                                   [raw = impl.get()](UINT msg, WPARAM wParam, LPARAM lParam) {
                                       return raw->DeliverHere(msg, wParam, lParam);
                                   });
    SetLastError(ERROR_SUCCESS);
    return std::unique_ptr<MessageEndpoint>(new MessageEndpoint(std::move(impl)));
}

MessageEndpoint::MessageEndpoint(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}

// Defined here, where Impl is a complete type that the unique_ptr can delete.
MessageEndpoint::~MessageEndpoint() = default;

// Still owned by the endpoint; a caller may poll it and call Pump once it is readable, but must
// not close it.
int MessageEndpoint::fd() const { return m_Impl->listener.get(); }

// Handles at most one connection per call, so further waiting peers need further calls.
void MessageEndpoint::Pump(int timeoutMs) {
    if (!detail::WaitReadable(m_Impl->listener.get(), timeoutMs)) {
        return;
    }
    const detail::UniqueFd peer = detail::Accept(m_Impl->listener.get());
    if (!peer) {
        // These errors mean the connection vanished or a signal arrived between the wait and the
        // accept, so they pass without a diagnostic.
        if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) {
            Complain(m_Impl->path, std::strerror(errno));
        }
        return;
    }
    m_Impl->Serve(peer.get());
}

} // namespace plat

namespace plat::test {

bool LeaveStaleEndpoint(const char* title, const char* className) {
    const std::string folder = detail::EndpointFolder();
    if (!detail::PrepareFolder(folder)) {
        return false;
    }
    // The old file is removed first so that the path is free to bind.
    const std::string path = detail::EndpointPath(folder, detail::EndpointName(title, className));
    ::unlink(path.c_str());
    // The listener is a temporary and closes at once, which leaves a socket file with no owner, as
    // after a crash.
    return detail::FitsSocketAddress(path) && static_cast<bool>(detail::ListenAt(path));
}

} // namespace plat::test
