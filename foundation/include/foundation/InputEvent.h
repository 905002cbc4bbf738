#pragma once

// The record the input plug-in hands to its listeners. The plug-in fills
// records of exactly this layout and passes them by reference across the
// library boundary, so every offset is pinned below.

#include <cstddef>
#include <cstdint>

namespace Brakko {

// A heap text of `length` characters and a terminating zero. Copies are
// deep; every array is allocated and freed inside the foundation, so one
// heap owns them whichever module copies a record.
struct CTextBuffer {
    // Null data and length 0 until assigned or cleared.
    CTextBuffer();
    // Copies `text` (null counts as "").
    explicit CTextBuffer(const char* text);
    CTextBuffer(const CTextBuffer& other);
    CTextBuffer& operator=(const CTextBuffer& other);
    ~CTextBuffer();

    // Frees the array and leaves a one-byte array holding zero.
    void Clear();

    char* data;
    int32_t length;

private:
    void CopyFrom(const char* text, int32_t count);
};

struct tInputEvent {
    tInputEvent() = default;
    tInputEvent(int32_t type, int32_t p1, int32_t p2, const char* text = "")
        : type(type), p1(p1), p2(p2), text(text) {}

    int32_t type = 0;
    int32_t p1 = 0;
    int32_t p2 = 0;
    CTextBuffer text;
};

static_assert(sizeof(CTextBuffer) == 16);
static_assert(offsetof(CTextBuffer, data) == 0);
static_assert(offsetof(CTextBuffer, length) == 8);
static_assert(sizeof(tInputEvent) == 32);
static_assert(offsetof(tInputEvent, type) == 0);
static_assert(offsetof(tInputEvent, p1) == 4);
static_assert(offsetof(tInputEvent, p2) == 8);
static_assert(offsetof(tInputEvent, text) == 16);

} // namespace Brakko
