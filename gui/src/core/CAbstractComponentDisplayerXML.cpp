// The manager's part in building components from GUI documents and in
// taking the theme's font from the asset loader.

#include "foundation/DebugLog.h"
#include "foundation/XMLElement.h"
#include "frame/BAsset.h"
#include "frame/BAssetLoader.h"
#include "gui/CAbstractComponentDisplayer.h"

#include <algorithm>
#include <memory>

// Builds the component for an element and then, by recursion, those of its child elements. The
// result has no parent yet and belongs to the caller.
CComponent* CAbstractComponentDisplayer::ComponentFromXML(VQ::Strings::XMLElement* element) {
    if (element == nullptr) {
        return nullptr;
    }
    const std::string name = element->GetAttribute("Class");
    if (name.empty()) {
        // An element a program built has no line to tell.
        if (element->Line() != 0) {
            LogToViewer("GUILoader: element <%s> at line %u has no Class", element->Name().c_str(),
                        element->Line());
        } else {
            LogToViewer("GUILoader: element <%s> has no Class", element->Name().c_str());
        }
        return nullptr;
    }
    // Held by the smart pointer until the cast has succeeded, so an object that is no component is
    // freed. An unknown name and a wrong type end in the same log line.
    std::unique_ptr<VQ::ICloneAble> made(Create(name));
    auto* component = dynamic_cast<CComponent*>(made.get());
    if (component == nullptr) {
        LogToViewer("ComponentFromXML: Unregistered class %s", name.c_str());
        return nullptr;
    }
    made.release();
    component->ParseXML(element);
    // A hook may remove itself or add another.
    const std::vector<CreationHook> hooks = m_CreationHooks;
    for (const CreationHook& hook : hooks) {
        hook(element, component);
    }
    for (size_t index = 0; index < element->ChildCount(); ++index) {
        if (CComponent* built = ComponentFromXML(element->Child(index))) {
            // A refused child still belongs to this function and has to be deleted. An element
            // that fails costs its own subtree only; its siblings are still built.
            if (component->AddChild(built) == nullptr) {
                delete built;
            }
        }
    }
    return component;
}

void CAbstractComponentDisplayer::AddCreationHook(const CreationHook& hook) {
    m_CreationHooks.push_back(hook);
}

void CAbstractComponentDisplayer::RemoveCreationHook(const CreationHook& hook) {
    // Takes out the first equal entry only, so a hook added twice has to be removed twice.
    const auto found = std::find(m_CreationHooks.begin(), m_CreationHooks.end(), hook);
    if (found != m_CreationHooks.end()) {
        m_CreationHooks.erase(found);
    }
}

Brakko::Asset::IAssetLoader* CAbstractComponentDisplayer::FindAssetLoader() const {
    if (m_Environment == nullptr) {
        return nullptr;
    }
    return dynamic_cast<Brakko::Asset::IAssetLoader*>(m_Environment->GetService("AssetLoader"));
}

void CAbstractComponentDisplayer::LoadDefaultFont(Brakko::Asset::IAssetLoader* loader) {
    if (loader == nullptr) {
        LogToViewer("CAbstractComponentDisplayer No AssetLoader found");
        return;
    }
    Brakko::Asset::BAsset* asset = loader->HandleByName(Brakko::Asset::kFont, "GUI.Default");
    // The font pointer comes as an integer; 0 means there is none, and the present default font
    // stays.
    const intptr_t font = asset != nullptr ? asset->Get("Font") : 0;
    if (font != 0) {
        SetDefaultFont(reinterpret_cast<Brakko::BFont*>(font));
    }
}

bool CAbstractComponentDisplayer::OnNotify(const std::string& message, VQ::IService* sender) {
    if (message != "AssetLoader.AssetsLoaded") {
        return false;
    }
    LoadDefaultFont(dynamic_cast<Brakko::Asset::IAssetLoader*>(sender));
    // The message counts as handled even if no loader was found or it had no font.
    return true;
}
