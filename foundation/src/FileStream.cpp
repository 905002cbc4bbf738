#include "foundation/FileStream.h"

#include "foundation/ByteBuffer.h"
#include "platform/error.h"
#include "platform/file.h"

#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

namespace VQ::IO {

class FileStream::FileStreamImpl : public CRefCountObject {
public:
    explicit FileStreamImpl(plat::HANDLE file = plat::INVALID_HANDLE_VALUE) : handle(file) {}
    ~FileStreamImpl() override { CloseFile(); }
    FileStreamImpl(const FileStreamImpl&) = delete;
    FileStreamImpl& operator=(const FileStreamImpl&) = delete;

    bool HasFile() const { return handle != plat::INVALID_HANDLE_VALUE; }
    uint32_t Available() const { return cache.Size() - static_cast<uint32_t>(cachePos); }
    void DropCache() {
        cache.Clear();
        cachePos = 0;
    }
    // Hands the first n unread bytes of the read-ahead to the caller.
    void TakeFromCache(uint8_t* destination, uint32_t n) {
        if (n > 0) {
            std::memcpy(destination, cache.Data() + cachePos, n);
        }
        cachePos += n;
        logicalPos += n;
    }
    void CloseFile() {
        if (HasFile()) {
            plat::CloseHandle(handle);
            handle = plat::INVALID_HANDLE_VALUE;
            DropCache();
            filePos = logicalPos = 0;
        }
    }

    // The read-ahead block; empty when nothing is read ahead.
    ByteBuffer cache;
    // How much of the read-ahead the caller has consumed.
    uint64_t cachePos = 0;
    // Where the system file pointer stands.
    uint64_t filePos = 0;
    // Where the caller stands: filePos minus the unread read-ahead.
    uint64_t logicalPos = 0;
    plat::HANDLE handle;
};

namespace {

struct OpenCall {
    plat::DWORD access;
    plat::DWORD share;
    plat::DWORD creation;
};

std::optional<OpenCall> OpenCallFor(uint32_t mode) {
    using namespace plat;
    switch (mode) {
    case 1:
        return OpenCall{GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING};
    case 2:
        return OpenCall{GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS};
    case 3:
        return OpenCall{GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING};
    case 4:
        return OpenCall{GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS};
    case 5:
        return OpenCall{GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING};
    default:
        return std::nullopt;
    }
}

plat::HANDLE CreateFileNamed(const char* name, const OpenCall& call) {
    return plat::CreateFileA(name, call.access, call.share, nullptr, call.creation,
                             plat::FILE_ATTRIBUTE_NORMAL | plat::FILE_FLAG_SEQUENTIAL_SCAN,
                             nullptr);
}

plat::HANDLE CreateFileNamed(const char16_t* name, const OpenCall& call) {
    return plat::CreateFileW(name, call.access, call.share, nullptr, call.creation,
                             plat::FILE_ATTRIBUTE_NORMAL | plat::FILE_FLAG_SEQUENTIAL_SCAN,
                             nullptr);
}

// The system takes a signed 32-bit distance; anything else would move the
// file pointer somewhere other than where the stream believes it is.
std::optional<plat::LONG> Distance(int64_t offset) {
    if (offset < std::numeric_limits<plat::LONG>::min() ||
        offset > std::numeric_limits<plat::LONG>::max()) {
        return std::nullopt;
    }
    return static_cast<plat::LONG>(offset);
}

constexpr uint32_t kRefused = 0xFFFFFFFF;

} // namespace

FileStream::FileStream() : impl(new FileStreamImpl()) {}

FileStream::FileStream(const char* name, uint32_t mode) : FileStream() { Open(name, mode); }

FileStream::FileStream(const char16_t* name, uint32_t mode) : FileStream() { Open(name, mode); }

FileStream::FileStream(const FileStream& other) = default;

FileStream& FileStream::operator=(const FileStream& other) = default;

FileStream::~FileStream() = default;

bool FileStream::HasFile() const { return Impl().HasFile(); }

template <typename Char> bool FileStream::OpenNamed(const Char* name, uint32_t newMode) {
    constexpr bool wide = std::is_same_v<Char, char16_t>;
    if (HasFile()) {
        return false;
    }
    mode = newMode;
    const std::optional<OpenCall> call = OpenCallFor(newMode);
    if (!call || (wide && newMode == 5)) {
        return false;
    }
    const plat::HANDLE file = CreateFileNamed(name, *call);
    if (file == plat::INVALID_HANDLE_VALUE) {
        if (!wide) {
            lastError = plat::GetLastError();
        }
        return false;
    }
    // A fresh impl: copies made before share nothing with this file.
    impl = RefPointer<FileStreamImpl>(new FileStreamImpl(file));
    isOpen = true;
    if (newMode == 4) {
        SetPosition(0, plat::FILE_END);
    }
    return true;
}

bool FileStream::Open(const char* name, uint32_t newMode) { return OpenNamed(name, newMode); }

bool FileStream::Open(const char16_t* name, uint32_t newMode) { return OpenNamed(name, newMode); }

void FileStream::Close() {
    Impl().CloseFile();
    isOpen = false;
    mode = 0;
}

bool FileStream::Flush() { return HasFile() && plat::FlushFileBuffers(Impl().handle) != 0; }

bool FileStream::IsOpen() const { return HasFile(); }

uint64_t FileStream::GetSize() const { return plat::GetFileSize(Impl().handle, nullptr); }

plat::HANDLE FileStream::GetHandle() const { return Impl().handle; }

uint32_t FileStream::ReadBlock(void* destination, uint32_t count) {
    if (!isOpen || mode == 2 || mode == 4) {
        endOfStream = true;
        return 0;
    }
    FileStreamImpl& file = Impl();
    auto* out = static_cast<uint8_t*>(destination);
    endOfStream = false;
    const uint32_t available = file.Available();
    if (available >= count) {
        file.TakeFromCache(out, count);
        return count;
    }
    file.TakeFromCache(out, available);
    file.DropCache();
    const uint32_t rest = count - available;
    plat::DWORD read = 0;
    if (rest > cacheBlockSize) {
        // Too large for a block: straight into the caller's memory.
        if (!plat::ReadFile(file.handle, out + available, rest, &read, nullptr)) {
            lastError = plat::GetLastError();
        }
        file.filePos += read;
        file.logicalPos += read;
        endOfStream = read < rest;
        return available + read;
    }
    file.cache.Resize(cacheBlockSize);
    if (!plat::ReadFile(file.handle, file.cache.Data(), file.cache.Size(), &read, nullptr)) {
        lastError = plat::GetLastError();
    }
    file.filePos += read;
    file.cache.Resize(read);
    // A short block sets no end flag while it still serves the request.
    endOfStream = read < rest;
    const uint32_t served = read < rest ? read : rest;
    file.TakeFromCache(out + available, served);
    if (read < rest) {
        file.DropCache();
    }
    return available + served;
}

void FileStream::SeekToLogical() { SetPosition(static_cast<int64_t>(Impl().logicalPos), 0); }

uint32_t FileStream::WriteBlock(const void* source, uint32_t count) {
    if (!HasFile() || mode == 1) {
        return 0;
    }
    FileStreamImpl& file = Impl();
    // After reads the system pointer runs ahead by the read-ahead; the write
    // must land where the reads stopped.
    if (file.cache.Size() > 0) {
        SeekToLogical();
    }
    plat::DWORD written = 0;
    plat::WriteFile(file.handle, source, count, &written, nullptr);
    lastError = plat::GetLastError();
    file.filePos += written;
    file.logicalPos += written;
    return written;
}

// The system is asked first; only a seek it accepted moves the positions
// and drops the read-ahead, so a refused one leaves the stream as it was.
uint32_t FileStream::SetPosition(int64_t offset, uint32_t origin) {
    if (!HasFile()) {
        return kRefused;
    }
    FileStreamImpl& file = Impl();
    if (origin == plat::FILE_CURRENT && offset == 0) {
        return static_cast<uint32_t>(file.logicalPos);
    }
    int64_t distance = offset;
    plat::DWORD method = origin;
    // The system pointer runs ahead by the read-ahead, so a move from the
    // caller's position is made absolute.
    if (origin == plat::FILE_CURRENT &&
        __builtin_add_overflow(static_cast<int64_t>(file.logicalPos), offset, &distance)) {
        return kRefused;
    }
    if (origin == plat::FILE_CURRENT) {
        method = plat::FILE_BEGIN;
    }
    const std::optional<plat::LONG> low = Distance(distance);
    if (!low) {
        return kRefused;
    }
    const plat::DWORD position = plat::SetFilePointer(file.handle, *low, nullptr, method);
    if (position == plat::INVALID_SET_FILE_POINTER) {
        return kRefused;
    }
    file.DropCache();
    file.filePos = file.logicalPos = position;
    return position;
}

uint64_t FileStream::GetPosition() const {
    return HasFile() ? Impl().logicalPos : std::numeric_limits<uint64_t>::max();
}

void FileStream::SetCacheBlockSize(uint32_t size) {
    cacheBlockSize = size;
    if (HasFile()) {
        SeekToLogical();
    }
}

} // namespace VQ::IO
