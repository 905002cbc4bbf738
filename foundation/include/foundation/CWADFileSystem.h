#pragma once

// The program's data files: a requested file is looked for first in the
// directories, then in the mounted WAD archives, each in the order added,
// so a loose file always wins over an archive entry of the same name.

#include "foundation/FileStream.h"
#include "foundation/WADFile.h"

#include <list>
#include <string>

namespace VQ {

class CWADFileSystem {
public:
    // The process-wide one, made on first use.
    static CWADFileSystem& Instance();

    CWADFileSystem() = default;
    CWADFileSystem(const CWADFileSystem&) = delete;
    CWADFileSystem& operator=(const CWADFileSystem&) = delete;

    void AddDirectory(const char* directory);
    // True at once for a path mounted already (compared exactly).
    bool AddArchive(const char* path);
    void RemoveArchive(const char* path);
    // Open in mode 1: a file of a directory, or the archive file positioned
    // at the entry's bytes (the caller stops after the entry's size). Closed,
    // with a line, when nothing has the path.
    IO::FileStream OpenFile(const char* path);

private:
    struct MountedArchive {
        WADFile archive;
        std::string path;
    };

    IO::FileStream OpenInDirectories(const std::string& path) const;
    IO::FileStream OpenInArchives(const std::string& path) const;

    // A list, because archives must never move: a moved archive's old
    // place would close the file it shares with the new one.
    std::list<MountedArchive> archives;
    std::list<std::string> directories;
};

} // namespace VQ
