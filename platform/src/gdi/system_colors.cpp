#include "platform/systemcolors.h"

#include <iterator>

namespace plat {
namespace {

// The classic scheme; index 25 has no name but a value.
constexpr DWORD kSystemColors[] = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
    0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xC56A31, 0xD8E9EC,
};

} // namespace

DWORD GetSysColor(int index) {
    constexpr int count = static_cast<int>(std::size(kSystemColors));
    return index >= 0 && index < count ? kSystemColors[index] : 0;
}

} // namespace plat
