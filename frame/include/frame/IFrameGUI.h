#pragma once

// What the frame asks of the GUI manager without depending on the GUI
// library, which lies above it. The GUI library stores a provider during its
// static initialisation; a program that links no GUI has none, and the
// frame then skips every GUI call.

#include "foundation/EventProducer.h"
#include "frame/COutputEvent.h"
#include "frame/IGUIDocumentLoader.h"
#include "frame/tBFrameEvent.h"

#include <memory>

struct TextureSection;

namespace Brakko {

class BFont;

class IFrameGUI {
public:
    // The frame's event producer (null when the frame goes): the GUI's huge
    // textures attach to it.
    virtual void SetFramework(VQ::IEventProducer<VQ::Gamebase::tBFrameEvent>* framework) = 0;
    // Gives back the background picture's renderer textures.
    virtual void ReleaseBackground() = 0;
    // Deletes every component of the tree.
    virtual void DeleteAllComponents() = 0;
    // The producer whose listeners receive every raised output event.
    virtual VQ::IEventProducer<COutputEvent>& OutputEvents() = 0;
    // The theme: the font and sections new components copy.
    virtual void SetDefaultFont(BFont* font) = 0;
    virtual void SetSection(uint32_t index, const TextureSection& section) = 0;
    // A new document loader, owned by the caller.
    virtual std::unique_ptr<IGUIDocumentLoader> CreateDocumentLoader() = 0;

    virtual ~IFrameGUI() = default;
};

using FrameGUIProvider = IFrameGUI& (*)();

// Stores the provider; the GUI library calls it once while it loads.
void SetFrameGUIProvider(FrameGUIProvider provider);
// The provider's GUI (made on the first call), or null without a provider.
IFrameGUI* GetFrameGUI();

} // namespace Brakko
