/*
 * Each call appends one line to the control block's log, and the two Inits then answer by its
 * failInit, which a test sets beforehand. The other calls report success regardless. When sound
 * and music are given the same shared log, their lines show the order of calls across both.
 */
#include "doubles/FakeAudio.h"

#include <string>

namespace quarnel::test {
namespace {

// Gives a fixed word in place of the address, which would differ from run to run.
std::string Pointer(const void* pointer, const char* name) {
    return pointer != nullptr ? name : "null";
}

} // namespace

bool FakeSound::Init(VQ::IEnvironment* environment, plat::HWND window, int32_t channels) {
    m_Control.Log().push_back("Sound.Init(" + Pointer(environment, "env") + ", " +
                              Pointer(window, "window") + ", " + std::to_string(channels) + ")");
    return !m_Control.failInit;
}

bool FakeSound::Release() {
    m_Control.Log().push_back("Sound.Release");
    return true;
}

bool FakeSound::SetVolume(intptr_t volume, intptr_t kind) {
    m_Control.Log().push_back("Sound.SetVolume(" + std::to_string(volume) + ", " +
                              std::to_string(kind) + ")");
    return true;
}

bool FakeMusic::Init(VQ::IEnvironment* environment, plat::HWND window) {
    m_Control.Log().push_back("Music.Init(" + Pointer(environment, "env") + ", " +
                              Pointer(window, "window") + ")");
    return !m_Control.failInit;
}

bool FakeMusic::Release() {
    m_Control.Log().push_back("Music.Release");
    return true;
}

bool FakeMusic::SetVolume(intptr_t volume) {
    m_Control.Log().push_back("Music.SetVolume(" + std::to_string(volume) + ")");
    return true;
}

} // namespace quarnel::test
