/*
 * Reads little-endian values from a block of bytes by moving one cursor forward. Word, Skip and
 * Name test the remaining length through Take; Dword and Text are built on Word, so a failure
 * there reaches them too.
 */
#include "template_bytes.h"

#include "platform/resources.h"

#include <limits>

namespace plat::detail {

bool TemplateBytes::Take(size_t bytes) {
    // The cursor stays at or below the size, so the subtraction cannot wrap, whereas adding a huge
    // `bytes` to the cursor could.
    if (!m_Ok || bytes > m_Size - m_At) {
        m_Ok = false;
        return false;
    }
    return true;
}

WORD TemplateBytes::Word() {
    if (!Take(2)) {
        return 0;
    }
    const WORD value = static_cast<WORD>(m_Bytes[m_At] | m_Bytes[m_At + 1] << 8);
    m_At += 2;
    return value;
}

DWORD TemplateBytes::Dword() {
    const DWORD low = Word();
    const DWORD high = Word();
    return low | high << 16;
}

std::string TemplateBytes::Text() {
    std::string text;
    for (;;) {
        const WORD unit = Word();
        if (!m_Ok || unit == 0) {
            return m_Ok ? text : std::string();
        }
        text += static_cast<char>(unit > 0xFF ? '?' : unit);
    }
}

ResourceName TemplateBytes::Name() {
    // Only peeks: without the 0xFFFF mark these two bytes are the first unit Text reads.
    if (!Take(2)) {
        return {};
    }
    if (m_Bytes[m_At] == 0xFF && m_Bytes[m_At + 1] == 0xFF) {
        m_At += 2;
        return {true, Word(), {}};
    }
    return {false, 0, Text()};
}

void TemplateBytes::Skip(size_t bytes) {
    if (Take(bytes)) {
        m_At += bytes;
    }
}

void TemplateBytes::Align(size_t alignment) {
    // Offset 6 aligned to 4 gives 2; the outer remainder turns 4 into 0 at offset 8.
    const size_t padding = (alignment - m_At % alignment) % alignment;
    if (m_Ok && padding <= m_Size - m_At) {
        m_At += padding;
    } else if (m_Ok) {
        m_At = m_Size;
    }
}

size_t TemplateExtent(const void* bytes) {
    return ResourceBytesFrom(bytes).value_or(std::numeric_limits<size_t>::max());
}

} // namespace plat::detail
