#pragma once

// A stream over a file handle the caller opened and keeps: the handle
// loaders of Image and Animation share their reading and writing code with
// the stream loaders through it. Nothing is read ahead, so the handle stands
// right after the last byte taken.

#include "foundation/IIOStream.h"
#include "platform/types.h"

#include <cstdint>

namespace VQ::Graphic {

class HandleStream : public IO::IIOStream {
public:
    explicit HandleStream(plat::HANDLE file);

    bool IsOpen() const override { return isOpen; }
    // Never closes the caller's handle.
    void Close() override { isOpen = false; }
    // 0 when the system cannot tell.
    uint64_t GetSize() const override;
    uint32_t ReadBlock(void* destination, uint32_t count) override;
    uint32_t WriteBlock(const void* source, uint32_t count) override;
    uint64_t GetPosition() const override;

private:
    plat::HANDLE m_File;
};

} // namespace VQ::Graphic
