/*
 * Keeps one up-or-down bit per key code below 256, written by NoteKey and read by GetKeyState,
 * whose result is negative while the key is down.
 */
#include "key_state.h"

#include "platform/keys.h"

#include <bitset>

namespace plat {
namespace {

std::bitset<256>& Down() {
    static std::bitset<256> down;
    return down;
}

} // namespace

namespace detail {

void NoteKey(WPARAM key, bool down, bool shift, bool ctrl, bool alt) {
    std::bitset<256>& keys = Down();
    if (key < keys.size()) {
        keys[key] = down;
    }
    // Set after the key, so the reported modifiers win over its own bit.
    keys[VK_SHIFT] = shift;
    keys[VK_CONTROL] = ctrl;
    keys[VK_MENU] = alt;
}

void ResetKeyState() { Down().reset(); }

} // namespace detail

short GetKeyState(int key) {
    return key >= 0 && key < 256 && Down()[static_cast<size_t>(key)] ? static_cast<short>(0x8000)
                                                                     : 0;
}

} // namespace plat
