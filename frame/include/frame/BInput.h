#pragma once

// The input plug-in's interface. The library "dxinput.dll" exports
// "GetInterface", which returns its one BInput; the order of the operations
// is part of the plug-in boundary. Keys are DirectInput scan codes.

#include "foundation/EventProducer.h"
#include "foundation/InputEvent.h"
#include "foundation/Service.h"
#include "math3d/Point.h"
#include "platform/types.h"

#include <cstdint>

namespace Brakko {

class BInput : public VQ::IService {
public:
    // The type of the library's "GetInterface" export.
    using GetInterfaceFunction = BInput* (*)();
    // The service's own Init stays callable beside the one with arguments.
    using VQ::IService::Init;

    // Also after Release: the console gives the devices back and takes them
    // again on the same object.
    virtual bool Init(VQ::IEnvironment* environment, plat::HWND window) = 0;
    virtual void Release() = 0;
    // Held at the last Update.
    virtual bool KeyDown(int code) const = 0;
    // Each press answers true to one query only.
    virtual bool KeyPressed(int code) = 0;
    virtual bool ModifierDown() const = 0;
    // Window client pixels.
    virtual int MouseX() const = 0;
    virtual int MouseY() const = 0;
    virtual Point& MousePosition(Point& position) const = 0;
    // Bit 0 left, bit 1 right.
    virtual uint32_t MouseButtons() const = 0;
    // Once per drawn frame: reads the devices and delivers this frame's
    // events before it returns.
    virtual void Update(float seconds) = 0;
    virtual VQ::IEventProducer<tInputEvent>* Events() = 0;
};

} // namespace Brakko
