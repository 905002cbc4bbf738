// The number parsers, the placeholder formatter and the path functions over
// any text: nothing may crash, read outside its input or grow unbounded.
// An input "first\nsecond" is also read as a pair of paths.

#include "foundation/Formatter.h"
#include "foundation/PathUtils.h"
#include "foundation/StringConversions.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Each placeholder renders at most a capped width plus a capped precision
// around the longest argument text.
constexpr size_t kPerPlaceholder = 4096 + 1 + 4096 + 32;

void CheckBounded(size_t rendered, size_t formatSize) {
    if (rendered > formatSize * kPerPlaceholder) {
        std::abort();
    }
}

template <class S> void Parse(const S& text) {
    VQ::StringToInt64(text, 10);
    VQ::StringToInt64(text, 16);
    VQ::StringToUInt64(text, 10);
    VQ::StringToUInt64(text, 16);
    VQ::StringToFloat(text);
}

void Format(const std::string& format) {
    const VQ::Formatter narrow =
        VQ::FormatArg(VQ::FormatArg(VQ::FormatArg(VQ::MakeFormatter(format), "-12ab"), -42), 1e300);
    CheckBounded(narrow.Result().size(), format.size());
    const VQ::FormatterW wide = VQ::FormatArg(
        VQ::FormatArg(VQ::FormatArg(VQ::MakeFormatter(VQ::ToWString(format)), L"x"), 7u), -0.5);
    CheckBounded(wide.Result().size(), format.size());
}

template <class S> void Paths(const S& first, const S& second, const S& separators) {
    VQ::NormalizePath(first, separators);
    VQ::CommonPathPrefix(first, second, separators);
    for (int flags = 0; flags < 4; ++flags) {
        VQ::RelativePath(first, (flags & 1) != 0, second, (flags & 2) != 0, separators);
    }
    VQ::ParentFolder(first, separators);
    VQ::LastPathComponent(first, separators);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Parse(text);
    Parse(VQ::ToWString(text));
    Format(text);

    const size_t split = text.find('\n');
    const std::string first = text.substr(0, split);
    const std::string second = split == std::string::npos ? text : text.substr(split + 1);
    Paths(first, second, std::string(VQ::kPathSeparators));
    Paths(first, second, std::string());
    Paths(VQ::ToWString(first), VQ::ToWString(second), std::wstring(VQ::kPathSeparatorsW));
    return 0;
}
