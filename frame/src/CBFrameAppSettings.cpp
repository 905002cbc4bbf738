/*
 * Keeps the window mode and the renderer choice across runs. SaveSettings and LoadSettings let the
 * base class write or read its part first and then handle one chunk with the windowed flag, so
 * both must keep that order for the stream to line up. ReadConfig takes the renderer's name, mode
 * and depth from the configuration file, lets command line switches override the mode, and then
 * sets the renderer.
 */
#include "foundation/AppPath.h"
#include "foundation/Chunk.h"
#include "foundation/DebugLog.h"
#include "foundation/PathUtils.h"
#include "foundation/StringConversions.h"
#include "foundation/XML.h"
#include "frame/CBFrameApp.h"

namespace Brakko {

namespace {

constexpr uint16_t kWindowChunk = 0xF101;

} // namespace

bool CBFrameApp::SaveSettings(VQ::IO::IIOStream& stream) {
    if (!Framework::SaveSettings(stream)) {
        return false;
    }
    VQ::Chunk chunk(kWindowChunk);
    chunk.data.AppendU32(m_bWindowed ? 1 : 0);
    return chunk.Write(stream);
}

bool CBFrameApp::LoadSettings(VQ::IO::IIOStream& stream) {
    if (!Framework::LoadSettings(stream)) {
        return false;
    }
    VQ::Chunk chunk;
    // A chunk with another id counts as a failure, and the current mode stays as it was.
    if (!chunk.Read(stream) || chunk.Id() != kWindowChunk) {
        return false;
    }
    if (stream.IsEndOfStream() || chunk.data.Size() < 4) {
        LogErrorToViewer("Framework::LoadSettings bad settings chunk");
        return false;
    }
    VQ::IO::MemoryStream data = chunk.GetMemoryStream();
    const bool windowed = data.ReadU32() != 0;
    if (windowed && m_pRenderer != nullptr && !m_pRenderer->IsWindowed()) {
        ToggleFullscreen();
    }
    // Stored after the toggle, so the saved value stands over anything an event handler wrote to
    // m_bWindowed meanwhile.
    m_bWindowed = windowed;
    return true;
}

// The renderer's name is used as written, not looked up beside the program.
void CBFrameApp::ReadConfig() {
    VQ::Strings::XML config;
    VQ::Strings::XMLElement* root =
        config.Load(VQ::AppPath("brakko.cfg")) ? config.FindElement("BrakkoConfig") : nullptr;
    const VQ::Strings::XMLElement* renderer =
        root != nullptr ? root->FindElement("Renderer") : nullptr;
    if (renderer != nullptr) {
        m_RendererLibraryName = VQ::ReplaceExtension(renderer->Content(), "dll");
        m_bWindowed = renderer->GetAttribute("Windowed") == "Yes";
        if (HasSwitch("f")) {
            m_bWindowed = false;
        }
        // Tested last, so "w" wins when both switches are given.
        if (HasSwitch("w")) {
            m_bWindowed = true;
        }
        m_Depth = VQ::StringToInt(renderer->GetAttribute("Depth"));
        SetRenderer(m_RendererLibraryName.c_str());
    }
    Framework::ReadConfig();
}

} // namespace Brakko
