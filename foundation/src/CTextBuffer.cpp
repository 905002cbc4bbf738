#include "foundation/InputEvent.h"

#include <cstring>

namespace Brakko {

CTextBuffer::CTextBuffer() : data(nullptr), length(0) {}

CTextBuffer::CTextBuffer(const char* text) : CTextBuffer() {
    CopyFrom(text, text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0);
}

CTextBuffer::CTextBuffer(const CTextBuffer& other) : CTextBuffer() { *this = other; }

CTextBuffer& CTextBuffer::operator=(const CTextBuffer& other) {
    if (this != &other) {
        CopyFrom(other.data, other.length);
    }
    return *this;
}

CTextBuffer::~CTextBuffer() { delete[] data; }

void CTextBuffer::Clear() { CopyFrom(nullptr, 0); }

// The old array goes before the new one is made. A source without data (a
// default buffer) or with a negative length copies as "", so the copy
// always holds length + 1 valid bytes.
void CTextBuffer::CopyFrom(const char* text, int32_t count) {
    const int32_t kept = (text != nullptr && count > 0) ? count : 0;
    delete[] data;
    data = nullptr;
    length = 0;
    data = new char[static_cast<size_t>(kept) + 1];
    if (kept > 0) {
        std::memcpy(data, text, static_cast<size_t>(kept));
    }
    data[kept] = 0;
    length = kept;
}

} // namespace Brakko
