#include "frame/Framework.h"

#include "PluginLibrary.h"
#include "foundation/Environment.h"

namespace VQ::Gamebase {

Framework::Framework() = default;

Framework::~Framework() { FreeRetiredLibraries(); }

void Framework::ReleaseServices() {
    if (m_pInput != nullptr) {
        m_pInput->Release();
        GetEnvironment()->RemoveService("Input");
        m_pInput = nullptr;
    }
    RetireLibrary(m_hInputLibrary);
}

Brakko::BInput* Framework::LoadInput(const char* library) {
    GetEnvironment()->RemoveService("Input");
    if (m_pInput != nullptr) {
        m_pInput->Release();
        m_pInput = nullptr;
    }
    RetireLibrary(m_hInputLibrary);
    if (library == nullptr) {
        return nullptr;
    }
    m_pInput = Brakko::LoadPluginLibrary<Brakko::BInput>(library, m_hInputLibrary);
    if (m_pInput == nullptr) {
        return nullptr;
    }
    if (!m_pInput->Init(GetEnvironment(), m_hWnd)) {
        return LoadInput(nullptr);
    }
    GetEnvironment()->SetService("Input", m_pInput);
    SendFrameEvent(tBFrameEvent::kInputSet);
    return m_pInput;
}

void Framework::SendFrameEvent(int32_t type, const std::string& text) {
    EventProducer<tBFrameEvent>::SendEvent(tBFrameEvent(type, text));
}

void Framework::SendRenderFrameEvent(int32_t type, const Point& position) {
    EventProducer<tRenderFrameEvent>::SendEvent(tRenderFrameEvent(type, 0, position));
}

void Framework::RetireLibrary(plat::HMODULE& library) {
    if (library != nullptr) {
        m_RetiredLibraries.push_back(library);
        library = nullptr;
    }
}

void Framework::FreeRetiredLibraries() {
    for (const plat::HMODULE library : m_RetiredLibraries) {
        plat::FreeLibrary(library);
    }
    m_RetiredLibraries.clear();
}

} // namespace VQ::Gamebase
