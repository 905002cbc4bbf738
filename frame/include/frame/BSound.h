#pragma once

// The sound plug-in's interface. A library named in the configuration
// exports "GetInterface", which returns its one BSound; the frame registers
// its service part as "Sound" and calls it by the place of each operation in
// the table, so the order below is part of the plug-in boundary. The frame
// uses Init, Release and SetVolume; the operations known only by their
// place have no caller and take their arguments as pointer-sized words.

#include "foundation/CEventQueue.h"
#include "foundation/Service.h"
#include "platform/types.h"

#include <cstdint>

namespace VQ {
class IEnvironment;
}

namespace Brakko {

class BSound : public VQ::IGlobalEventListener, public VQ::Service::Service {
public:
    // The type of the library's "GetInterface" export.
    using GetInterfaceFunction = BSound* (*)();
    using VQ::Service::Service::Init;

    // The frame passes its environment, the main window and 16; false makes
    // it fall back to the silent sound.
    virtual bool Init(VQ::IEnvironment* environment, plat::HWND window, int32_t channels) = 0;
    // Before the service is removed and the library let go.
    virtual bool Release() = 0;
    virtual void Op5() = 0;
    virtual bool Op6() = 0;
    // With "FX.Volume" and 1.
    virtual bool SetVolume(intptr_t volume, intptr_t kind) = 0;
    virtual int32_t Op8(intptr_t) = 0;
    virtual int32_t Op9(intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Op10(intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Op11(intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Op12(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                         intptr_t) = 0;
    virtual int32_t Op13(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    // Writes four values through the last four words.
    virtual bool Op14(intptr_t, intptr_t, intptr_t, int32_t*, int32_t*, int32_t*, int32_t*) = 0;
    virtual bool Op15(intptr_t) = 0;
    virtual bool Op16(intptr_t, intptr_t, intptr_t) = 0;
    virtual bool Op17(intptr_t, intptr_t, intptr_t) = 0;
    virtual bool Op18(intptr_t) = 0;
    virtual int32_t Op19() = 0;
    virtual bool Op20(intptr_t, intptr_t) = 0;
    virtual bool Op21(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual bool Op22(intptr_t) = 0;
    virtual bool Op23(intptr_t, intptr_t) = 0;
    virtual bool Op24(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual bool Op25(intptr_t) = 0;
    virtual bool Op26(intptr_t) = 0;
    virtual bool Op27() = 0;
    virtual bool Op28(intptr_t) = 0;
    virtual bool Op29(intptr_t) = 0;
    virtual void Op30(intptr_t) = 0;
    virtual void Op31(intptr_t) = 0;
    virtual bool Op32(intptr_t) = 0;
    virtual bool Op33(intptr_t) = 0;
    virtual bool Op34(intptr_t, intptr_t) = 0;
    virtual int32_t Op35(intptr_t) = 0;
    virtual int32_t Op36(intptr_t) = 0;
    virtual bool Op37(intptr_t, intptr_t) = 0;
    virtual int32_t Op38(intptr_t) = 0;
    virtual bool Op39(intptr_t, intptr_t) = 0;
    virtual bool Op40(intptr_t, intptr_t) = 0;
    virtual int32_t Op41(intptr_t) = 0;
    virtual bool Op42(intptr_t, intptr_t) = 0;
    virtual int32_t Op43(intptr_t) = 0;
    virtual int32_t Op44(intptr_t) = 0;
    virtual bool Op45(intptr_t, intptr_t) = 0;
    virtual int32_t Op46(intptr_t) = 0;
    virtual bool Op47(intptr_t, intptr_t) = 0;
    virtual bool Op48(intptr_t, intptr_t) = 0;
    virtual int32_t Op49(intptr_t) = 0;
    virtual bool Op50() = 0;
    virtual bool Op51(intptr_t, intptr_t, intptr_t) = 0;
    virtual bool Op52(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual bool Op53(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                      intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual bool Op54(intptr_t) = 0;
    virtual bool Op55(intptr_t) = 0;
    virtual bool Op56(intptr_t) = 0;
    virtual bool Op57(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual bool Op58(intptr_t, intptr_t, intptr_t, intptr_t) = 0;
};

} // namespace Brakko
