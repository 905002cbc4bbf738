#pragma once

// Little-endian reads within the bytes of a menu or dialog template. Every
// read checks the end first; the first read that would leave the bytes
// fails, and so does every later one, so a reader tests once at the end of
// a part.

#include "platform/resources.h"

#include <cstddef>
#include <optional>
#include <string>

namespace plat::detail {

class TemplateBytes {
public:
    TemplateBytes(const void* bytes, size_t size)
        : m_Bytes(static_cast<const BYTE*>(bytes)), m_Size(size) {}

    bool Ok() const { return m_Ok; }
    size_t Offset() const { return m_At; }
    size_t Size() const { return m_Size; }

    WORD Word();
    DWORD Dword();
    short Short() { return static_cast<short>(Word()); }
    // A terminated UTF-16 text; units above 0xFF become '?'.
    std::string Text();
    // A text, or 0xFFFF and a number.
    ResourceName Name();
    void Skip(size_t bytes);
    // To the next multiple of `alignment` from the template's start; the end
    // of the bytes counts as aligned, since padding after the last part may
    // be left out.
    void Align(size_t alignment);

private:
    bool Take(size_t bytes);

    const BYTE* m_Bytes;
    size_t m_Size;
    size_t m_At = 0;
    bool m_Ok = true;
};

// The bytes from `at` to the end of the registered resource `at` lies in,
// or whose locked pointer it is (0 for an empty one); nothing when it
// belongs to none (resources.cpp).
std::optional<size_t> ResourceBytesFrom(const void* at);

// How far a template at `bytes` may be read: to the end of the registered
// resource it belongs to, or, for a template the program made itself, as
// far as its own contents say.
size_t TemplateExtent(const void* bytes);

} // namespace plat::detail
