#include "foundation/XMLStore.h"

#include <algorithm>
#include <new>

namespace VQ::Strings {
namespace {

// Blocks grow from the first size to the largest, so small documents stay
// small and big ones need few blocks.
constexpr size_t kFirstBlockBytes = 16 * 1024;
constexpr size_t kLargestBlockBytes = 1024 * 1024;

} // namespace

XMLStore* XMLStore::Create() { return new (std::nothrow) XMLStore; }

std::string_view XMLStore::Keep(std::string_view text) {
    if (text.empty()) {
        return std::string_view();
    }
    auto* const copy = static_cast<char*>(Allocate(text.size()));
    std::memcpy(copy, text.data(), text.size());
    return std::string_view(copy, text.size());
}

char* XMLStore::AllocateText(size_t bytes) {
    char* const text = new (std::nothrow) char[std::max<size_t>(bytes, 1)];
    if (text != nullptr) {
        m_Blocks.emplace_back(text);
        m_TextBytes += bytes;
    }
    return text;
}

uint32_t XMLStore::LineAt(size_t offset) {
    if (!m_LineFeedsFound) {
        m_LineFeedsFound = true;
        for (size_t at = m_ReadText.find('\n'); at != std::string_view::npos;
             at = m_ReadText.find('\n', at + 1)) {
            m_LineFeeds.push_back(static_cast<uint32_t>(at));
        }
    }
    const auto before = std::lower_bound(m_LineFeeds.begin(), m_LineFeeds.end(), offset);
    return static_cast<uint32_t>(before - m_LineFeeds.begin()) + 1;
}

void* XMLStore::AllocateBlock(size_t bytes) {
    m_BlockSize = std::min(std::max(m_BlockSize * 2, kFirstBlockBytes), kLargestBlockBytes);
    if (bytes > m_BlockSize / 4) {
        // A large request gets a block of its own; the current one goes on.
        m_Blocks.emplace_back(new char[bytes]);
        m_Charged += bytes;
        return m_Blocks.back().get();
    }
    m_Blocks.emplace_back(new char[m_BlockSize]);
    m_Charged += m_BlockSize;
    m_Next = m_Blocks.back().get() + bytes;
    m_Left = m_BlockSize - bytes;
    return m_Blocks.back().get();
}

} // namespace VQ::Strings
