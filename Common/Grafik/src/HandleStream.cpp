/*
 * Turns a plain file handle into a stream by passing each call on to the system, with the system's
 * own file pointer as the position, so reads, writes and other users of the handle share it.
 */
#include "HandleStream.h"

#include "platform/file.h"

namespace VQ::Graphic {

HandleStream::HandleStream(plat::HANDLE file) : m_File(file) {
    isOpen = file != plat::INVALID_HANDLE_VALUE;
}

uint64_t HandleStream::GetSize() const {
    plat::DWORD high = 0;
    const plat::DWORD low = plat::GetFileSize(m_File, &high);
    if (low == plat::INVALID_FILE_SIZE && high == 0) {
        return 0;
    }
    return uint64_t{high} << 32 | low;
}

uint64_t HandleStream::GetPosition() const {
    plat::LONG high = 0;
    const plat::DWORD low = plat::SetFilePointer(m_File, 0, &high, plat::FILE_CURRENT);
    // A low half of 0xFFFFFFFF can belong to a real position, so it counts as failure only beside
    // a zero high half.
    if (low == plat::INVALID_SET_FILE_POINTER && high == 0) {
        return ~uint64_t{0};
    }
    return uint64_t{static_cast<uint32_t>(high)} << 32 | low;
}

uint32_t HandleStream::ReadBlock(void* destination, uint32_t count) {
    plat::DWORD read = 0;
    if (plat::ReadFile(m_File, destination, count, &read, nullptr) == plat::FALSE) {
        read = 0;
    }
    // A failed read counts as zero bytes, so it raises the flag just as a short one does.
    endOfStream = read != count;
    return read;
}

uint32_t HandleStream::WriteBlock(const void* source, uint32_t count) {
    plat::DWORD written = 0;
    if (plat::WriteFile(m_File, source, count, &written, nullptr) == plat::FALSE) {
        return 0;
    }
    return written;
}

} // namespace VQ::Graphic
