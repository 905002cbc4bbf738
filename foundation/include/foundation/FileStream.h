#pragma once

// The stream over a file. Small reads are served from a read-ahead block,
// so the many 1-, 2- and 4-byte reads of the file formats do not each cost
// a system call. The open file, the read-ahead and the positions are shared
// by every copy of a stream: a copy reads, writes and closes the same file,
// which closes when the last copy goes.

#include "foundation/CRefCountObject.h"
#include "foundation/IIOStream.h"
#include "platform/types.h"

#include <cstdint>

namespace VQ::IO {

class FileStream : public IIOStream {
public:
    class FileStreamImpl;

    // Closed, with a read-ahead block of 256 bytes.
    FileStream();
    // Opened at once; IsOpen tells whether that worked.
    FileStream(const char* name, uint32_t mode);
    FileStream(const char16_t* name, uint32_t mode);
    FileStream(const FileStream& other);
    FileStream& operator=(const FileStream& other);
    // Lets go of the shared file without closing it for the other copies.
    ~FileStream() override;

    // Modes 1 read, 2 create or truncate, 3 read and write an existing file,
    // 4 append (created when missing), 5 read while others write. False when
    // this stream is open already; the mode is kept even on failure.
    bool Open(const char* name, uint32_t mode) override;
    // Closes the file for every copy.
    void Close() override;
    bool Flush() override;
    bool IsOpen() const override;
    // The low 32 bits of the size; 0xFFFFFFFF without a file.
    uint64_t GetSize() const override;
    uint32_t ReadBlock(void* destination, uint32_t count) override;
    uint32_t WriteBlock(const void* source, uint32_t count) override;
    // A refused seek changes nothing.
    uint32_t SetPosition(int64_t offset, uint32_t origin) override;
    // All bits set without a file.
    uint64_t GetPosition() const override;
    // Modes 1 to 4; a failure records no error code.
    virtual bool Open(const char16_t* name, uint32_t mode);
    virtual plat::HANDLE GetHandle() const;

    // Reads from now on go through blocks of this size; the next read
    // continues where the caller stands.
    void SetCacheBlockSize(uint32_t size);
    // The system's code of the last failed open or read and of the last write.
    uint32_t GetLastErrorCode() const { return lastError; }

private:
    template <typename Char> bool OpenNamed(const Char* name, uint32_t mode);
    FileStreamImpl& Impl() const { return *impl.Get(); }
    bool HasFile() const;
    // Drops the read-ahead and puts the system file pointer back where the
    // caller stands.
    void SeekToLogical();

    uint32_t cacheBlockSize = 256;
    uint32_t lastError = 0;
    // Never null: every constructor makes one without a file.
    RefPointer<FileStreamImpl> impl;
};

} // namespace VQ::IO
