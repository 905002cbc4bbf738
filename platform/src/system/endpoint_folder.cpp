/*
 * Decides where endpoint sockets live, checks that the folder is private to the user, and turns
 * window titles and class names into file names. The folder lies under XDG_RUNTIME_DIR, or under
 * the temporary directory with the user id in its name. PrepareFolder makes it if needed and then
 * applies CheckFolder, so a new and an existing folder pass the same test. NameMatches compares
 * encoded text, so names need no decoding.
 */
#include "endpoint_folder.h"

#include "diagnostics.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::detail {
namespace {

// Relative values are ignored, as the base-directory rules ask.
const char* AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

bool KeptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// Percent-encodes all but letters, digits, dot, underscore and hyphen: "My App" becomes
// "My%20App". Slashes and @ are encoded too, so a title cannot leave the folder or add a second
// separator. Null counts as empty text.
std::string Encode(const char* text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char* p = text ? text : ""; *p != '\0'; ++p) {
        // Unsigned, so a byte such as 0xE9 gives the indices 14 and 9 instead of a negative one.
        const auto c = static_cast<unsigned char>(*p);
        if (KeptAsIs(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

const char* UnsafeReason(const struct stat& info) {
    if (!S_ISDIR(info.st_mode)) {
        return "not a directory";
    }
    if (info.st_uid != ::geteuid()) {
        return "owned by another user";
    }
    // Any permission bit for group or others is enough: mode 0750 leaves 050 and is refused, 0700
    // leaves 0.
    if ((info.st_mode & 077) != 0) {
        return "open to group or others";
    }
    return nullptr;
}

} // namespace

std::string EndpointFolder() {
    if (const char* runtime = AbsoluteEnv("XDG_RUNTIME_DIR")) {
        return std::string(runtime) + "/quarnel";
    }
    const char* temp = AbsoluteEnv("TMPDIR");
    // The user id keeps users who share a temporary directory apart.
    return std::string(temp ? temp : "/tmp") + "/quarnel-" + std::to_string(::geteuid());
}

FolderState CheckFolder(const std::string& folder) {
    struct stat info {};
    // lstat does not follow a symbolic link, so a link is refused as not a directory even if it
    // leads to one.
    if (::lstat(folder.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return FolderState::Missing;
        }
        DiagnoseOnce(("folder-stat:" + folder).c_str(), "message folder %s: %s", folder.c_str(),
                     std::strerror(errno));
        return FolderState::Unsafe;
    }
    if (const char* reason = UnsafeReason(info)) {
        DiagnoseOnce(("folder-unsafe:" + folder).c_str(), "message folder %s refused: %s",
                     folder.c_str(), reason);
        return FolderState::Unsafe;
    }
    return FolderState::Safe;
}

bool PrepareFolder(const std::string& folder) {
    // An existing entry is no error yet; CheckFolder judges its type, owner and mode.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        DiagnoseOnce(("folder-make:" + folder).c_str(), "cannot make message folder %s: %s",
                     folder.c_str(), std::strerror(errno));
        return false;
    }
    return CheckFolder(folder) == FolderState::Safe;
}

std::string EndpointName(const char* title, const char* className) {
    return Encode(title) + "@" + Encode(className);
}

std::string EndpointPath(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

// A null title or class name matches anything, while an empty one matches just an empty part:
// "Save@" fits the title "Save" with an empty class name.
bool NameMatches(std::string_view name, const char* className, const char* title) {
    const size_t at = name.find('@');
    if (at == std::string_view::npos) {
        return false;
    }
    return (title == nullptr || name.substr(0, at) == Encode(title)) &&
           (className == nullptr || name.substr(at + 1) == Encode(className));
}

} // namespace plat::detail
