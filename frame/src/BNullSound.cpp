/*
 * Implements a sound interface that plays nothing: calls are accepted, their arguments ignored,
 * and a fixed answer is returned. Code that expects a sound object can therefore run without
 * testing for one. No call changes any state in the object, so the order of calls does not matter
 * and one shared instance serves all callers.
 */
#include "frame/BNullSound.h"

namespace Brakko {

namespace {

// Lets Op14 treat its four output pointers alike, whether or not the caller wants the value.
void Clear(int32_t* value) {
    if (value != nullptr) {
        *value = 0;
    }
}

} // namespace

// Never destroyed: a global frame releases it after the function-local
// statics are gone.
BNullSound* BNullSound::Instance() {
    // The static is only a pointer, so nothing is destructed at exit. The language guarantees that
    // it is set once, even if several threads make the first call together.
    static auto* sound = new BNullSound;
    return sound;
}

void BNullSound::OnEvent(const VQ::CGlobalEvent&) {}
bool BNullSound::Init(VQ::IEnvironment*, plat::HWND, int32_t) { return true; }
// Does not delete the object: the shared instance stays valid and can be initialised and used
// again after this.
bool BNullSound::Release() { return true; }
bool BNullSound::SetVolume(intptr_t, intptr_t) { return true; }

// A null pointer is passed over.
bool BNullSound::Op14(intptr_t, intptr_t, intptr_t, int32_t* a, int32_t* b, int32_t* c,
                      int32_t* d) {
    // The outputs are written even though nothing plays, so a caller that reads them after the
    // true result finds zeros, not uninitialised values.
    for (int32_t* value : {a, b, c, d}) {
        Clear(value);
    }
    return true;
}

void BNullSound::Op5() {}
bool BNullSound::Op6() { return true; }
int32_t BNullSound::Op8(intptr_t) { return 0; }
int32_t BNullSound::Op9(intptr_t, intptr_t, intptr_t) { return 0; }
int32_t BNullSound::Op10(intptr_t, intptr_t, intptr_t) { return 0; }
int32_t BNullSound::Op11(intptr_t, intptr_t, intptr_t) { return 0; }
int32_t BNullSound::Op12(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                         intptr_t) {
    return 0;
}
int32_t BNullSound::Op13(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    return 0;
}
bool BNullSound::Op15(intptr_t) { return true; }
bool BNullSound::Op16(intptr_t, intptr_t, intptr_t) { return true; }
bool BNullSound::Op17(intptr_t, intptr_t, intptr_t) { return true; }
bool BNullSound::Op18(intptr_t) { return true; }
int32_t BNullSound::Op19() { return 0; }
bool BNullSound::Op20(intptr_t, intptr_t) { return true; }
bool BNullSound::Op21(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    return true;
}
bool BNullSound::Op22(intptr_t) { return true; }
bool BNullSound::Op23(intptr_t, intptr_t) { return true; }
bool BNullSound::Op24(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return true; }
bool BNullSound::Op25(intptr_t) { return true; }
bool BNullSound::Op26(intptr_t) { return true; }
bool BNullSound::Op27() { return true; }
bool BNullSound::Op28(intptr_t) { return true; }
// The one bool method here that answers false; a caller that branches on it takes the other path
// than after its neighbours.
bool BNullSound::Op29(intptr_t) { return false; }
void BNullSound::Op30(intptr_t) {}
void BNullSound::Op31(intptr_t) {}
bool BNullSound::Op32(intptr_t) { return true; }
bool BNullSound::Op33(intptr_t) { return true; }
bool BNullSound::Op34(intptr_t, intptr_t) { return true; }
// Op35 and Op36 answer 1, unlike the other integer methods, which answer 0. Keep the difference
// when changing these lines in bulk.
int32_t BNullSound::Op35(intptr_t) { return 1; }
int32_t BNullSound::Op36(intptr_t) { return 1; }
bool BNullSound::Op37(intptr_t, intptr_t) { return true; }
int32_t BNullSound::Op38(intptr_t) { return 0; }
bool BNullSound::Op39(intptr_t, intptr_t) { return true; }
bool BNullSound::Op40(intptr_t, intptr_t) { return true; }
int32_t BNullSound::Op41(intptr_t) { return 0; }
bool BNullSound::Op42(intptr_t, intptr_t) { return true; }
int32_t BNullSound::Op43(intptr_t) { return 0; }
int32_t BNullSound::Op44(intptr_t) { return 0; }
bool BNullSound::Op45(intptr_t, intptr_t) { return true; }
int32_t BNullSound::Op46(intptr_t) { return 0; }
bool BNullSound::Op47(intptr_t, intptr_t) { return true; }
bool BNullSound::Op48(intptr_t, intptr_t) { return true; }
int32_t BNullSound::Op49(intptr_t) { return 0; }
bool BNullSound::Op50() { return true; }
bool BNullSound::Op51(intptr_t, intptr_t, intptr_t) { return true; }
bool BNullSound::Op52(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return true; }
bool BNullSound::Op53(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                      intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    return true;
}
bool BNullSound::Op54(intptr_t) { return true; }
bool BNullSound::Op55(intptr_t) { return true; }
bool BNullSound::Op56(intptr_t) { return true; }
bool BNullSound::Op57(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return true; }
bool BNullSound::Op58(intptr_t, intptr_t, intptr_t, intptr_t) { return true; }

} // namespace Brakko
