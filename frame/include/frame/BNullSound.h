/*
 * Gives the frame an object it can call through a BSound pointer exactly as it calls a loaded
 * library, so the calling code needs no separate silent path. The class declares no data, so no
 * call leaves anything behind in it for a later one. The places in the table come from BSound; the
 * order here only mirrors it.
 */
#pragma once

// The silent sound: what the frame holds when no sound library is named or
// the named one fails. Every operation does nothing and gives a fixed answer.

#include "frame/BSound.h"

namespace Brakko {

// Each pure operation of BSound needs an override here, or the class turns abstract and Instance
// has nothing to make.
class BNullSound : public BSound {
public:
    // Made on first use; it lives until the process ends.
    static BNullSound* Instance();

    void OnEvent(const VQ::CGlobalEvent& event) override;
    // Hides the service's own Init, which BSound brings in: through a BNullSound pointer only this
    // form is found, through a BSound pointer both.
    bool Init(VQ::IEnvironment* environment, plat::HWND window, int32_t channels) override;
    bool Release() override;
    void Op5() override;
    bool Op6() override;
    // Holds place 7, between Op6 and Op8. Both arguments have the same type, so swapping them
    // still compiles.
    bool SetVolume(intptr_t volume, intptr_t kind) override;
    int32_t Op8(intptr_t) override;
    int32_t Op9(intptr_t, intptr_t, intptr_t) override;
    int32_t Op10(intptr_t, intptr_t, intptr_t) override;
    int32_t Op11(intptr_t, intptr_t, intptr_t) override;
    int32_t Op12(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                 intptr_t) override;
    int32_t Op13(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override;
    // The last four arguments are typed pointers, not words; intptr_t there would no longer
    // override the base.
    bool Op14(intptr_t, intptr_t, intptr_t, int32_t*, int32_t*, int32_t*, int32_t*) override;
    bool Op15(intptr_t) override;
    bool Op16(intptr_t, intptr_t, intptr_t) override;
    bool Op17(intptr_t, intptr_t, intptr_t) override;
    bool Op18(intptr_t) override;
    int32_t Op19() override;
    bool Op20(intptr_t, intptr_t) override;
    bool Op21(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override;
    bool Op22(intptr_t) override;
    bool Op23(intptr_t, intptr_t) override;
    bool Op24(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override;
    bool Op25(intptr_t) override;
    bool Op26(intptr_t) override;
    bool Op27() override;
    bool Op28(intptr_t) override;
    bool Op29(intptr_t) override;
    void Op30(intptr_t) override;
    void Op31(intptr_t) override;
    bool Op32(intptr_t) override;
    bool Op33(intptr_t) override;
    bool Op34(intptr_t, intptr_t) override;
    int32_t Op35(intptr_t) override;
    int32_t Op36(intptr_t) override;
    bool Op37(intptr_t, intptr_t) override;
    int32_t Op38(intptr_t) override;
    bool Op39(intptr_t, intptr_t) override;
    bool Op40(intptr_t, intptr_t) override;
    int32_t Op41(intptr_t) override;
    bool Op42(intptr_t, intptr_t) override;
    int32_t Op43(intptr_t) override;
    int32_t Op44(intptr_t) override;
    bool Op45(intptr_t, intptr_t) override;
    int32_t Op46(intptr_t) override;
    bool Op47(intptr_t, intptr_t) override;
    bool Op48(intptr_t, intptr_t) override;
    int32_t Op49(intptr_t) override;
    bool Op50() override;
    bool Op51(intptr_t, intptr_t, intptr_t) override;
    bool Op52(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override;
    bool Op53(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
              intptr_t, intptr_t, intptr_t, intptr_t) override;
    bool Op54(intptr_t) override;
    bool Op55(intptr_t) override;
    bool Op56(intptr_t) override;
    bool Op57(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override;
    // The last place. An operation inserted before it in BSound would move it from 58 to 59; one
    // appended after it moves none.
    bool Op58(intptr_t, intptr_t, intptr_t, intptr_t) override;
};

} // namespace Brakko
