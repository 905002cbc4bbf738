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

void CTextBuffer::Clear() {
    delete[] data;
    data = nullptr;
    length = 0;
    data = new char[1]{0};
}

// A source without data (a default buffer) or with a negative length
// copies as "", so the copy always holds length + 1 valid bytes.
void CTextBuffer::CopyFrom(const char* text, int32_t count) {
    Clear();
    if (text == nullptr || count <= 0) {
        return;
    }
    delete[] data;
    data = nullptr;
    data = new char[static_cast<size_t>(count) + 1];
    std::memcpy(data, text, static_cast<size_t>(count));
    data[count] = 0;
    length = count;
}

} // namespace Brakko
