// The input plug-in "dxinput.dll": the keyboard and mouse of the program's
// window, from the platform layer's raw input.

#include "foundation/DebugLog.h"
#include "input/CInputDevice.h"
#include "platform/cursor.h"
#include "platform/window.h"

namespace Brakko {
namespace {

class CDXInput : public CInputDevice {
protected:
    bool OpenDevices(VQ::IEnvironment* /*environment*/, plat::HWND window, Point& mouse) override {
        if (window == nullptr || !plat::AttachInput(window)) {
            LogToViewer("CDXInput::Init invalid window");
            return false;
        }
        m_Window = window;
        // What arrived before this Init belongs to nobody.
        std::vector<plat::RawInputRecord> stale;
        plat::DrainInput(window, stale);
        plat::POINT pointer{};
        if (plat::GetCursorPos(&pointer) && plat::ScreenToClient(window, &pointer)) {
            mouse = Point(pointer.x, pointer.y);
        }
        return true;
    }

    void CloseDevices() override {
        plat::DetachInput(m_Window);
        m_Window = nullptr;
    }

    void ReadDevices(std::vector<plat::RawInputRecord>& records) override {
        plat::DrainInput(m_Window, records);
    }

private:
    plat::HWND m_Window = nullptr;
};

} // namespace
} // namespace Brakko

extern "C" __attribute__((visibility("default"))) Brakko::BInput* GetInterface() {
    static Brakko::CDXInput input;
    return &input;
}
