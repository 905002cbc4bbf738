/*
 * Opens files for reading by path, trying the added directories first and the mounted archives
 * after them. Both lists are searched in the order they were filled, so the earlier source wins,
 * and a loose file hides one of the same name in an archive. A file found in an archive comes back
 * as a stream on the archive file itself, already moved to the entry's offset, so its position
 * does not start at 0.
 */
#include "foundation/CWADFileSystem.h"

#include "StreamCodes.h"
#include "foundation/DebugLog.h"

namespace VQ {
namespace {

using namespace IO::StreamCode;

// An empty directory leaves the path as it is; a separator in front would make it start at the
// root of the drive.
std::string Joined(const std::string& directory, const std::string& path) {
    if (directory.empty() || directory.back() == '\\') {
        return directory + path;
    }
    return directory + "\\" + path;
}

} // namespace

CWADFileSystem& CWADFileSystem::Instance() {
    static CWADFileSystem fileSystem;
    return fileSystem;
}

void CWADFileSystem::AddDirectory(const char* directory) {
    directories.emplace_back(directory != nullptr ? directory : "");
}

bool CWADFileSystem::AddArchive(const char* path) {
    if (path == nullptr) {
        return false;
    }
    // Mounting a path again succeeds without a second entry, so one RemoveArchive is enough to
    // unmount it. Paths are compared as exact text, including case.
    for (const MountedArchive& mounted : archives) {
        if (mounted.path == path) {
            return true;
        }
    }
    // The archive is opened in its place in the list and taken out again if that fails, so the
    // list holds only archives that opened.
    MountedArchive& added = archives.emplace_back();
    if (!added.archive.Open(path)) {
        archives.pop_back();
        return false;
    }
    added.path = path;
    return true;
}

void CWADFileSystem::RemoveArchive(const char* path) {
    if (path == nullptr) {
        return;
    }
    for (auto mounted = archives.begin(); mounted != archives.end(); ++mounted) {
        if (mounted->path == path) {
            archives.erase(mounted);
            return;
        }
    }
}

// Failure is reported through a closed stream, so callers have to check IsOpen before reading.
IO::FileStream CWADFileSystem::OpenFile(const char* path) {
    const std::string name = path != nullptr ? path : "";
    // Both texts end in a line break of their own.
    if (directories.empty() && archives.empty()) {
        LogToViewer("CWADFileSystem::OpenFile  No Source given when trying to open %s\n",
                    name.c_str());
        return IO::FileStream();
    }
    IO::FileStream stream = OpenInDirectories(name);
    if (!stream.IsOpen()) {
        stream = OpenInArchives(name);
    }
    if (!stream.IsOpen()) {
        LogToViewer("CWADFileSystem::OpenFile  File not found %s\n", name.c_str());
    }
    return stream;
}

IO::FileStream CWADFileSystem::OpenInDirectories(const std::string& path) const {
    for (const std::string& directory : directories) {
        IO::FileStream stream;
        if (stream.Open(Joined(directory, path).c_str(), kRead)) {
            return stream;
        }
    }
    return IO::FileStream();
}

IO::FileStream CWADFileSystem::OpenInArchives(const std::string& path) const {
    for (const MountedArchive& mounted : archives) {
        const int index = mounted.archive.FindEntry(path.c_str());
        if (index < 0) {
            continue;
        }
        IO::FileStream stream;
        const uint32_t offset = mounted.archive.GetEntryOffset(static_cast<uint32_t>(index));
        // A seek the system refuses would leave the stream at the wrong
        // bytes: that archive counts as a miss.
        if (stream.Open(mounted.path.c_str(), kRead) &&
            stream.SetPosition(offset, kFromStart) != kRefused) {
            return stream;
        }
        stream.Close();
    }
    return IO::FileStream();
}

} // namespace VQ
