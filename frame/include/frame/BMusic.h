#pragma once

// The music plug-in's interface. A library named in the configuration
// exports "GetInterface", which returns its one BMusic, registered as
// "Music". The operations follow the service base in the plug-in's table in
// this order; the frame uses Init, Release and SetVolume, the others have no
// caller.

#include "foundation/Service.h"
#include "platform/types.h"

#include <cstdint>

namespace VQ {
class IEnvironment;
}

namespace Brakko {

class BMusic : public VQ::Service::Service {
public:
    // The type of the library's "GetInterface" export.
    using GetInterfaceFunction = BMusic* (*)();
    using VQ::Service::Service::Init;

    // False makes the frame fall back to the silent music.
    virtual bool Init(VQ::IEnvironment* environment, plat::HWND window) = 0;
    // Before the service is removed and the library let go.
    virtual bool Release() = 0;
    virtual bool Op11() = 0;
    // With "Music.Volume".
    virtual bool SetVolume(intptr_t volume) = 0;
    virtual int32_t Op13() = 0;
    virtual bool Op14(intptr_t) = 0;
    virtual bool Op15(intptr_t) = 0;
    virtual bool Op16(intptr_t) = 0;
    virtual void Op17() = 0;
    virtual bool Op18() = 0;
    virtual bool Op19() = 0;
    virtual bool Op20() = 0;
};

} // namespace Brakko
