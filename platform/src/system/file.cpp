/*
 * Implements Windows-style file calls on POSIX descriptors. Opening a regular file puts its
 * descriptor, with the rights asked for, into one process-wide table and hands out a number as the
 * handle; the other calls look that number up and work through the shared entry until closing
 * removes it. Reads and writes pass the same checks of handle, right and arguments, then one loop
 * that joins short transfers. A second process-wide object holds the counters, and the limit and
 * error to inject, through which tests watch and steer those transfers.
 */
#include "platform/file.h"

#include "diagnostics.h"
#include "file_names.h"
#include "outcome.h"
#include "platform/test.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace plat {
namespace {

// Sole owner of its descriptor, which is closed when the last shared_ptr to this object goes. A
// copy would close the same number twice, hence the deleted copy operations.
struct OpenFile {
    OpenFile(int descriptor, bool read, bool write)
        : fd(descriptor), canRead(read), canWrite(write) {}
    ~OpenFile() { ::close(fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    const int fd;
    // The rights are kept so that a transfer without them fails with ERROR_ACCESS_DENIED. The
    // kernel would answer EBADF instead, which maps to ERROR_INVALID_HANDLE.
    const bool canRead;
    const bool canWrite;
};

// Handle values are never reused, so a stale handle can only fail. A call
// holds its file while it runs: a concurrent close cannot free the descriptor
// under it.
class FileTable {
public:
    HANDLE Add(std::shared_ptr<OpenFile> file) {
        const std::lock_guard lock(m_Mutex);
        // Stepping before use makes the first handle 0x1004 and the second 0x1008.
        m_Next += 4;
        m_Files.emplace(m_Next, std::move(file));
        return reinterpret_cast<HANDLE>(m_Next);
    }

    std::shared_ptr<OpenFile> Find(HANDLE handle) {
        const std::lock_guard lock(m_Mutex);
        const auto it = m_Files.find(reinterpret_cast<uintptr_t>(handle));
        return it == m_Files.end() ? nullptr : it->second;
    }

    bool Remove(HANDLE handle) {
        // Declared before the lock because locals are destroyed in reverse order; with the two
        // swapped, close() could run while the mutex is held.
        std::shared_ptr<OpenFile> file;
        const std::lock_guard lock(m_Mutex);
        const auto it = m_Files.find(reinterpret_cast<uintptr_t>(handle));
        if (it == m_Files.end()) {
            return false;
        }
        file = std::move(it->second); // closed after the lock is released
        m_Files.erase(it);
        return true;
    }

private:
    std::mutex m_Mutex;
    uintptr_t m_Next = 0x1000;
    std::unordered_map<uintptr_t, std::shared_ptr<OpenFile>> m_Files;
};

// Never destroyed: files are still closed by exit-time destructors above.
FileTable& Files() {
    static auto* table = new FileTable;
    return *table;
}

// Atomic because transfers on several threads may update them at once. A transferLimit or
// nextWriteError of 0 means that nothing is injected.
struct Seams {
    std::atomic<uint64_t> readFileCalls{0};
    std::atomic<uint64_t> bytesRead{0};
    std::atomic<uint64_t> readSyscalls{0};
    std::atomic<uint64_t> writeFileCalls{0};
    std::atomic<uint64_t> bytesWritten{0};
    std::atomic<uint64_t> writeSyscalls{0};
    std::atomic<DWORD> transferLimit{0};
    std::atomic<DWORD> nextWriteError{0};
};

Seams& TheSeams() {
    static auto* seams = new Seams;
    return *seams;
}

// With neither right asked for, the file is opened O_RDONLY: such a handle still gives its size,
// but ReadFile and WriteFile refuse it. An unsupported creation value gives -1, which CreateFileA
// reports as ERROR_INVALID_PARAMETER.
int OpenFlags(DWORD access, DWORD creation) {
    const bool read = (access & GENERIC_READ) != 0;
    const bool write = (access & GENERIC_WRITE) != 0;
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (creation) {
    case OPEN_EXISTING:
        return flags;
    case OPEN_ALWAYS:
        return flags | O_CREAT;
    case CREATE_ALWAYS:
        return flags | O_CREAT | O_TRUNC;
    default:
        return -1;
    }
}

// Anything but a regular file is refused; O_NONBLOCK kept a pipe without a
// writer from blocking the open and is dropped once the kind is known.
bool KeepRegularFile(int fd, const std::string& path) {
    struct stat st {};
    // Asks the descriptor and not the path, so the kind checked is that of the object really
    // opened, even if the name has changed hands since.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        detail::DiagnoseOnce(("not a file: " + path).c_str(), "refused to open %s: not a file",
                             path.c_str());
        return false;
    }
    return ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
}

// An err of 0 with moved below the requested count means that the call returned 0, which for a
// read is the end of the file.
struct Transfer {
    DWORD moved = 0;
    int err = 0;
};

// Repeats `call(offset, size)` over short transfers and interruptions until
// `count` bytes moved, the call returns 0 or it fails.
template <class Call> Transfer Repeat(DWORD count, std::atomic<uint64_t>& syscalls, Call call) {
    // Read once, so one transfer keeps one limit. With a count of 10 and a limit of 4 the chunks
    // are 4, 4 and 2 and the syscall counter grows by 3. A count of 0 makes no call at all.
    const DWORD limit = TheSeams().transferLimit.load();
    Transfer transfer;
    while (transfer.moved < count) {
        // The cap of 1 GiB keeps the byte count within ssize_t even where that has 32 bits.
        DWORD chunk = std::min<DWORD>(count - transfer.moved, 1u << 30);
        if (limit != 0) {
            chunk = std::min(chunk, limit);
        }
        ++syscalls;
        const ssize_t n = call(transfer.moved, chunk);
        // An interrupted call moved nothing, so the same offset and size are tried again; the
        // retry counts as a further syscall.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Bytes moved by earlier rounds stay in moved, so the caller can report them along
            // with the error.
            transfer.err = n < 0 ? errno : 0;
            break;
        }
        transfer.moved += static_cast<DWORD>(n);
    }
    return transfer;
}

// The file behind `handle` when it may make this transfer; null with the
// code set otherwise.
std::shared_ptr<OpenFile> TransferTarget(HANDLE handle, const bool OpenFile::*right,
                                         const void* buffer, DWORD count,
                                         const OVERLAPPED* overlapped) {
    // The member pointer picks canRead or canWrite, so both directions share these checks. Their
    // order decides the code: an unknown handle comes before a missing right, and that before a
    // bad argument.
    std::shared_ptr<OpenFile> open = Files().Find(handle);
    if (open == nullptr) {
        return detail::FailWith(ERROR_INVALID_HANDLE, nullptr);
    }
    if (!(*open.*right)) {
        return detail::FailWith(ERROR_ACCESS_DENIED, nullptr);
    }
    // Transfers here are synchronous, so an OVERLAPPED is refused. A null buffer is accepted for a
    // count of 0, where it is not touched.
    if (overlapped != nullptr || (buffer == nullptr && count > 0)) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, nullptr);
    }
    return open;
}

void Store(DWORD* out, DWORD value) {
    if (out != nullptr) {
        *out = value;
    }
}

} // namespace

// The share mode, security attributes and template file have no effect. Failure is
// INVALID_HANDLE_VALUE, not null, so callers must compare with that.
HANDLE CreateFileA(const char* name, DWORD access, DWORD /*share*/,
                   SECURITY_ATTRIBUTES* /*security*/, DWORD creation, DWORD flags,
                   HANDLE /*templateFile*/) {
    const int openFlags = OpenFlags(access, creation);
    if (name == nullptr || openFlags < 0) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    }
    const std::string path = detail::WithSlashes(name);
    int fd;
    do {
        fd = ::open(path.c_str(), openFlags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // ENXIO: a pipe without a reader or a socket, neither a file.
        const DWORD code = errno == ENXIO ? ERROR_ACCESS_DENIED : detail::ErrorForName(errno, path);
        return detail::FailWith(code, INVALID_HANDLE_VALUE);
    }
    // Nothing owns fd until it is wrapped in an OpenFile below, so a refusal has to close it by
    // hand.
    if (!KeepRegularFile(fd, path)) {
        ::close(fd);
        return detail::FailWith(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    }
    // Only a hint to the kernel; its result is ignored because reading works without it.
    if ((flags & FILE_FLAG_SEQUENTIAL_SCAN) != 0) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    const bool read = (access & GENERIC_READ) != 0;
    const bool write = (access & GENERIC_WRITE) != 0;
    return detail::Succeed(Files().Add(std::make_shared<OpenFile>(fd, read, write)));
}

HANDLE CreateFileW(const char16_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                   DWORD creation, DWORD flags, HANDLE templateFile) {
    if (name == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    }
    std::string narrow;
    // Each unit becomes one byte: 0x00E9 turns into the byte 0xE9, while 0x0100 does not fit and
    // fails with ERROR_INVALID_NAME.
    for (const char16_t* unit = name; *unit != 0; ++unit) {
        if (*unit > 0xFF) {
            return detail::FailWith(ERROR_INVALID_NAME, INVALID_HANDLE_VALUE);
        }
        narrow += static_cast<char>(*unit);
    }
    return CreateFileA(narrow.c_str(), access, share, security, creation, flags, templateFile);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead, OVERLAPPED* overlapped) {
    // Cleared ahead of the checks, so a refused call also leaves a defined count.
    Store(bytesRead, 0);
    Seams& seams = TheSeams();
    ++seams.readFileCalls;
    const std::shared_ptr<OpenFile> open =
        TransferTarget(file, &OpenFile::canRead, buffer, count, overlapped);
    if (open == nullptr) {
        return FALSE;
    }
    auto* bytes = static_cast<char*>(buffer);
    // The file position is the descriptor's own and moves on with each read; offset only says
    // where in the buffer the next bytes go.
    const Transfer transfer = Repeat(count, seams.readSyscalls, [&](DWORD offset, DWORD size) {
        return ::read(open->fd, bytes + offset, size);
    });
    seams.bytesRead += transfer.moved;
    Store(bytesRead, transfer.moved);
    // The count is stored before this test: if 4096 bytes arrive and the next read fails, the
    // caller gets FALSE and a count of 4096. At the end of the file err is 0, so the result is
    // TRUE with fewer bytes, possibly none.
    if (transfer.err != 0) {
        return detail::FailWith(ErrorFromErrno(transfer.err), FALSE);
    }
    return detail::Succeed(TRUE);
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* bytesWritten,
               OVERLAPPED* overlapped) {
    Store(bytesWritten, 0);
    Seams& seams = TheSeams();
    ++seams.writeFileCalls;
    const std::shared_ptr<OpenFile> open =
        TransferTarget(file, &OpenFile::canWrite, buffer, count, overlapped);
    if (open == nullptr) {
        return FALSE;
    }
    // The exchange takes and clears the code in one step, so a single write fails even when
    // several threads write. It follows the checks, so a refused call does not use the code up,
    // and it precedes the loop, so no bytes move.
    if (const DWORD injected = seams.nextWriteError.exchange(0); injected != 0) {
        return detail::FailWith(injected, FALSE);
    }
    const auto* bytes = static_cast<const char*>(buffer);
    Transfer transfer = Repeat(count, seams.writeSyscalls, [&](DWORD offset, DWORD size) {
        return ::write(open->fd, bytes + offset, size);
    });
    seams.bytesWritten += transfer.moved;
    Store(bytesWritten, transfer.moved);
    if (transfer.moved < count && transfer.err == 0) {
        transfer.err = ENOSPC; // a file that takes nothing more is full
    }
    if (transfer.err != 0) {
        return detail::FailWith(ErrorFromErrno(transfer.err), FALSE);
    }
    return detail::Succeed(TRUE);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
    const std::shared_ptr<OpenFile> open = Files().Find(file);
    if (open == nullptr) {
        return detail::FailWith(ERROR_INVALID_HANDLE, INVALID_SET_FILE_POINTER);
    }
    // With a high part the two halves form one signed 64-bit distance, the low one taken as
    // unsigned: high -1 and low -1 give -4294967296 + 4294967295 = -1. Without it, distance is
    // itself signed.
    const int64_t move = distanceHigh == nullptr
                             ? int64_t{distance}
                             : int64_t{*distanceHigh} * 0x100000000 + static_cast<DWORD>(distance);
    off_t base = 0;
    struct stat st {};
    switch (method) {
    case FILE_BEGIN:
        break;
    case FILE_CURRENT:
        base = ::lseek(open->fd, 0, SEEK_CUR);
        break;
    case FILE_END:
        // A base of -1 marks a failed fstat, just as lseek does above, so one test below covers
        // both while errno is still theirs.
        base = ::fstat(open->fd, &st) == 0 ? st.st_size : -1;
        break;
    default:
        return detail::FailWith(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    }
    if (base < 0) {
        return detail::FailWith(ErrorFromErrno(errno), INVALID_SET_FILE_POINTER);
    }
    int64_t target = 0;
    // A 64-bit distance added to a large base could overflow, which is undefined for signed
    // numbers, so the sum is checked first.
    if (__builtin_add_overflow(int64_t{base}, move, &target)) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    }
    // Refused before lseek, so the position stays where it was.
    if (target < 0) {
        return detail::FailWith(ERROR_NEGATIVE_SEEK, INVALID_SET_FILE_POINTER);
    }
    if (::lseek(open->fd, target, SEEK_SET) < 0) {
        return detail::FailWith(ErrorFromErrno(errno), INVALID_SET_FILE_POINTER);
    }
    // The new position goes back in two halves: 0x100000002 stores 1 here and returns 2.
    if (distanceHigh != nullptr) {
        *distanceHigh = static_cast<LONG>(target >> 32);
    }
    return detail::Succeed(static_cast<DWORD>(target));
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
    const std::shared_ptr<OpenFile> open = Files().Find(file);
    if (open == nullptr) {
        return detail::FailWith(ERROR_INVALID_HANDLE, INVALID_FILE_SIZE);
    }
    struct stat st {};
    if (::fstat(open->fd, &st) != 0) {
        return detail::FailWith(ErrorFromErrno(errno), INVALID_FILE_SIZE);
    }
    // Split like the position above: 5 GiB is 0x140000000, so the high part is 1 and the result
    // 0x40000000.
    const auto size = static_cast<uint64_t>(st.st_size);
    Store(sizeHigh, static_cast<DWORD>(size >> 32));
    return detail::Succeed(static_cast<DWORD>(size));
}

BOOL FlushFileBuffers(HANDLE file) {
    const std::shared_ptr<OpenFile> open = Files().Find(file);
    if (open == nullptr) {
        return detail::FailWith(ERROR_INVALID_HANDLE, FALSE);
    }
    if (!open->canWrite) {
        return detail::FailWith(ERROR_ACCESS_DENIED, FALSE);
    }
    if (::fsync(open->fd) != 0) {
        return detail::FailWith(ErrorFromErrno(errno), FALSE);
    }
    return detail::Succeed(TRUE);
}

// Takes the handle out of the table at once, so a second close fails. The descriptor itself lives
// on until a transfer still running on it has finished.
BOOL CloseHandle(HANDLE handle) {
    if (!Files().Remove(handle)) {
        return detail::FailWith(ERROR_INVALID_HANDLE, FALSE);
    }
    return detail::Succeed(TRUE);
}

namespace test {

// The values are matched by position, so their order here must follow FileCounts. Each is loaded
// on its own; while transfers run, they need not belong to the same moment.
FileCounts GetFileCounts() {
    const Seams& seams = TheSeams();
    return {seams.readFileCalls.load(),  seams.bytesRead.load(),    seams.readSyscalls.load(),
            seams.writeFileCalls.load(), seams.bytesWritten.load(), seams.writeSyscalls.load()};
}

void ResetFileCounts() {
    Seams& seams = TheSeams();
    for (auto* count : {&seams.readFileCalls, &seams.bytesRead, &seams.readSyscalls,
                        &seams.writeFileCalls, &seams.bytesWritten, &seams.writeSyscalls}) {
        *count = 0;
    }
}

void SetTransferLimit(DWORD bytesPerCall) { TheSeams().transferLimit = bytesPerCall; }

void FailNextWrite(DWORD code) { TheSeams().nextWriteError = code; }

FileSeams::FileSeams() {
    ResetFileCounts();
    SetTransferLimit(0);
    FailNextWrite(0);
}

// The counters are left alone, so they can still be read afterwards; only the injected limit and
// error are withdrawn.
FileSeams::~FileSeams() {
    SetTransferLimit(0);
    FailNextWrite(0);
}

} // namespace test
} // namespace plat
