#pragma once

// Where message endpoints live: one private folder per user, and in it one
// socket per endpoint whose file name encodes title and class.

#include <string>
#include <string_view>

namespace plat::detail {

// $XDG_RUNTIME_DIR/quarnel, else ${TMPDIR:-/tmp}/quarnel-<euid>; without a
// trailing '/', which would make lstat follow a link.
std::string EndpointFolder();

enum class FolderState { Safe, Missing, Unsafe };

// Checked on every use: a directory (not a link) of our euid with no group
// or other bits. Unsafe gives a diagnostic.
FolderState CheckFolder(const std::string& folder);

// Makes the folder 0700 when missing, then checks it; false when unsafe.
bool PrepareFolder(const std::string& folder);

// Title and class (null meaning "") as one file name: the two parts apart
// by the only '@', every byte outside [A-Za-z0-9._-] written as %XX, so no
// two pairs give the same name.
std::string EndpointName(const char* title, const char* className);

std::string EndpointPath(const std::string& folder, const std::string& name);

// Whether an endpoint file name stands for that title and class; a null
// title or class matches any.
bool NameMatches(std::string_view name, const char* className, const char* title);

} // namespace plat::detail
