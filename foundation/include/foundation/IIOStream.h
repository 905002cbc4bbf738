#pragma once

// The one byte-stream interface: every file format is read and written
// through it. Values are little-endian; a string is a u32 byte length and
// the bytes, a wide string a u32 unit count and 16-bit units, a written line
// ends in CR LF. Concrete streams supply ReadBlock and WriteBlock; every
// other operation has a body here built on those two.

#include <cstdint>
#include <string>

namespace VQ::IO {

struct IIOStream {
    IIOStream() = default;
    IIOStream(const IIOStream&) = default;
    IIOStream& operator=(const IIOStream&) = default;

    virtual void Placeholder();
    virtual ~IIOStream();
    virtual bool Open(const char* name, uint32_t mode);
    virtual void Close();
    virtual bool IsEndOfStream() const;
    virtual bool Flush();
    virtual bool IsOpen() const;
    virtual uint64_t GetSize() const;

    // A typed read that gets fewer bytes than its width returns 0.
    virtual uint8_t ReadU8();
    virtual uint16_t ReadU16();
    virtual uint32_t ReadU32();
    virtual uint64_t ReadU64();
    virtual int32_t ReadI32();
    virtual uint32_t ReadSize();
    virtual float ReadF32();
    virtual uint32_t ReadBlock(void* destination, uint32_t count) = 0;

    // CR LF and LF end a line; the wide and buffer forms drop every CR, the
    // 8-bit form keeps a CR inside the line. False at the end of the stream
    // when nothing was read into the line.
    virtual bool ReadLine(std::u16string& line);
    virtual bool ReadLine(std::string& line);
    virtual bool ReadLine(char* buffer, uint32_t size);

    virtual uint32_t ReadString(std::string& text);
    virtual std::string ReadString();
    // A zero-terminated string; returns the bytes stored plus 1 (0 for an
    // empty buffer). The byte that finds the buffer full is consumed.
    virtual uint32_t ReadString(char* buffer, uint32_t size);
    virtual uint32_t ReadText(std::string& text);
    virtual std::string ReadText();
    virtual uint32_t ReadWString(std::u16string& text);
    virtual std::u16string ReadWString();

    // Every write returns the bytes its WriteBlock calls reported.
    virtual uint32_t WriteU8(uint8_t value);
    virtual uint32_t WriteU16(uint16_t value);
    virtual uint32_t WriteU32(uint32_t value);
    virtual uint32_t WriteU64(uint64_t value);
    virtual uint32_t WriteI32(int32_t value);
    virtual uint32_t WriteSize(uint32_t count);
    virtual uint32_t WriteF32(float value);
    virtual uint32_t WriteBlock(const void* source, uint32_t count);
    virtual uint32_t WriteLine(const std::string& text);
    virtual uint32_t WriteLine(const char* text);
    virtual uint32_t WriteString(const std::string& text);
    virtual uint32_t WriteCString(const char* text);
    virtual uint32_t WriteWString(const std::u16string& text);
    virtual uint32_t WriteText(const std::string& text);

    // Origins: 0 the start, 1 the current position, 2 the end. The new
    // position, or 0xFFFFFFFF when refused.
    virtual uint32_t SetPosition(int64_t offset, uint32_t origin);
    virtual uint64_t GetPosition() const;

    bool isOpen = false;
    // Set by ReadBlock when a read comes back short, cleared by a full one.
    bool endOfStream = false;
    // The mode the last Open asked for: 1 read, 2 write, 3 read and write,
    // 4 append, 5 read while others write.
    uint32_t mode = 0;
};

} // namespace VQ::IO
