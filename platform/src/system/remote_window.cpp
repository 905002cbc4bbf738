#include "remote_window.h"

#include "diagnostics.h"
#include "endpoint_folder.h"
#include "platform/error.h"
#include "platform/message_wire.h"
#include "platform/messages.h"
#include "receiver_watch.h"
#include "unix_socket.h"
#include "window_table.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::detail {
namespace {

std::optional<LRESULT> Undelivered(const std::string& path, DWORD code, const char* why) {
    DiagnoseOnce(("send:" + path + ":" + why).c_str(), "SendMessageA to %s: %s", path.c_str(), why);
    SetLastError(code);
    return std::nullopt;
}

std::optional<LRESULT> Undelivered(const std::string& path, IoResult result) {
    switch (result) {
    case IoResult::TimedOut:
        return Undelivered(path, ERROR_TIMEOUT, "timed out");
    case IoResult::Closed:
        return Undelivered(path, ERROR_GEN_FAILURE, "closed without an answer");
    default:
        return Undelivered(path, ErrorFromErrno(errno), std::strerror(errno));
    }
}

// The timed-out phase makes the watch refuse the next sends for a while.
std::optional<LRESULT> Unanswered(const std::string& path, ReceiverWatch& watch, IoResult result) {
    if (result == IoResult::TimedOut) {
        watch.Unanswered();
    }
    return Undelivered(path, result);
}

// Nothing is sent to a stopped receiver: the bytes would wait in its queue
// and the answer would never come within the limit.
std::optional<LRESULT> Transfer(const std::string& path, ReceiverWatch& watch, int fd,
                                WPARAM wParam, const COPYDATASTRUCT& data) {
    const std::optional<PeerIdentity> peer = PeerOf(fd);
    if (!peer || peer->uid != ::geteuid()) {
        return Undelivered(path, ERROR_ACCESS_DENIED, "served by another user");
    }
    watch.Learn(peer->pid);
    if (watch.Stopped()) {
        return Undelivered(path, ERROR_TIMEOUT, "the receiver is stopped");
    }
    const std::vector<uint8_t> frame =
        wire::EncodeFrame(WM_COPYDATA, wParam, data.dwData, data.lpData, data.cbData);
    const IoResult sent = SendAll(fd, frame.data(), frame.size());
    if (sent != IoResult::Done) {
        return Unanswered(path, watch, sent);
    }
    std::array<uint8_t, wire::kAnswerSize> answer{};
    size_t received = 0;
    const IoResult answered = ReceiveAll(fd, answer.data(), answer.size(), received);
    if (answered != IoResult::Done) {
        return Unanswered(path, watch, answered);
    }
    return wire::DecodeAnswer(answer);
}

// A receiver known to be stopped or silent is not connected to at all, so
// refused sends never fill its queue of waiting connections.
std::optional<LRESULT> SendToEndpoint(const std::string& folder, const std::string& path,
                                      ReceiverWatch& watch, UINT msg, WPARAM wParam,
                                      LPARAM lParam) {
    if (!IsEndpointMessage(msg)) {
        return std::nullopt;
    }
    if (CheckFolder(folder) != FolderState::Safe) {
        SetLastError(ERROR_ACCESS_DENIED);
        return std::nullopt;
    }
    if (const char* why = watch.Refusal()) {
        return Undelivered(path, ERROR_TIMEOUT, why);
    }
    const UniqueFd fd = ConnectWithin(path);
    if (!fd) {
        return errno == EAGAIN ? Unanswered(path, watch, IoResult::TimedOut)
                               : Undelivered(path, IoResult::Failed);
    }
    return Transfer(path, watch, fd.get(), wParam,
                    *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
}

bool IsSocket(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// The first matching socket by name, so the choice does not depend on the
// order the directory happens to list.
std::optional<std::string> FirstMatchingSocket(const std::string& folder, const char* className,
                                               const char* title) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> first;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (NameMatches(name, className, title) && (!first || name < *first) &&
            IsSocket(EndpointPath(folder, name))) {
            first = name;
        }
    }
    ::closedir(dir);
    return first;
}

} // namespace

bool IsEndpointMessage(UINT msg) {
    if (msg == WM_COPYDATA) {
        return true;
    }
    DiagnoseOnce("endpoint-msg", "SendMessageA: message endpoints take WM_COPYDATA only");
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

HWND FindRemoteWindow(const char* className, const char* title) {
    const std::string folder = EndpointFolder();
    if (CheckFolder(folder) != FolderState::Safe) {
        return nullptr;
    }
    const std::optional<std::string> name = FirstMatchingSocket(folder, className, title);
    if (!name) {
        return nullptr;
    }
    const std::string path = EndpointPath(folder, *name);
    // Only the first deliverer made for a path is kept, and its watch with it.
    auto watch = std::make_shared<ReceiverWatch>();
    return RemoteWindow(path, [folder, path, watch](UINT msg, WPARAM wParam, LPARAM lParam) {
        return SendToEndpoint(folder, path, *watch, msg, wParam, lParam);
    });
}

} // namespace plat::detail
