#include "frame/BNullMusic.h"

namespace Brakko {

// Never destroyed: a global frame releases it after the function-local
// statics are gone.
BNullMusic* BNullMusic::Instance() {
    static auto* music = new BNullMusic;
    return music;
}

bool BNullMusic::Init(VQ::IEnvironment*, plat::HWND) { return true; }
bool BNullMusic::Release() { return true; }
bool BNullMusic::SetVolume(intptr_t) { return true; }
bool BNullMusic::Op11() { return true; }
int32_t BNullMusic::Op13() { return 0; }
bool BNullMusic::Op14(intptr_t) { return false; }
bool BNullMusic::Op15(intptr_t) { return false; }
bool BNullMusic::Op16(intptr_t) { return true; }
void BNullMusic::Op17() {}
bool BNullMusic::Op18() { return true; }
bool BNullMusic::Op19() { return true; }
bool BNullMusic::Op20() { return true; }

} // namespace Brakko
