#pragma once

// What the application frame holds beneath its window and loop: the
// producer of frame events, the render-frame producer with the main window,
// the frame's settings (registered as "GlobalRegistry"), the input plug-in
// and the argument list.

#include "foundation/EventProducer.h"
#include "foundation/LocalRegistry.h"
#include "foundation/RenderFrameEvent.h"
#include "frame/BInput.h"
#include "frame/tBFrameEvent.h"
#include "platform/types.h"

#include <string>
#include <vector>

namespace VQ::Gamebase {

class Framework : public EventProducer<tBFrameEvent>, public IRenderFrame, public LocalRegistry {
public:
    Framework();
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;
    // Frees the libraries released meanwhile.
    ~Framework() override;

    // Replaces the renderer by the plug-in of the library.
    virtual bool SetRenderer(const char* library) = 0;
    // Releases the input plug-in.
    virtual void ReleaseServices();

    // Releases the held input plug-in, then loads, initialises and
    // registers the one of the library as "Input" and sends frame event 3.
    // Null (and no event) for a null path, a library that does not load,
    // has no interface or whose Init fails.
    Brakko::BInput* LoadInput(const char* library);
    Brakko::BInput* GetInput() const { return m_pInput; }

    const std::vector<std::string>& GetArguments() const { return m_Arguments; }

    EventProducer<tBFrameEvent>& FrameEvents() { return *this; }
    EventProducer<tRenderFrameEvent>& RenderFrameEvents() { return *this; }
    void SendFrameEvent(int32_t type, const std::string& text = std::string());
    void SendRenderFrameEvent(int32_t type, const Point& position);

protected:
    // A released plug-in's library stays mapped until FreeRetiredLibraries:
    // GUI fonts and game data may still point into it.
    void RetireLibrary(plat::HMODULE& library);
    void FreeRetiredLibraries();

    std::vector<std::string> m_Arguments;
    plat::HMODULE m_hRendererLibrary = nullptr;
    plat::HMODULE m_hInputLibrary = nullptr;
    Brakko::BInput* m_pInput = nullptr;

private:
    std::vector<plat::HMODULE> m_RetiredLibraries;
};

} // namespace VQ::Gamebase
