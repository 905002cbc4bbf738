// Any bytes as GUI documents: each document found in them is built by its
// caption and by its ID, added to the manager, written back with SaveXML
// and deleted; its captions go through a registry and a text table.

#include "foundation/LocalRegistry.h"
#include "foundation/MemoryStream.h"
#include "foundation/SimpleTable.h"
#include "foundation/StringConversions.h"
#include "foundation/XML.h"
#include "gui/CGUIComponentDisplayer.h"
#include "gui/GUILoader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using VQ::Strings::XMLElement;

// Enough to reach every path without letting a wide document take long.
constexpr size_t kMostDocuments = 32;

CGUIComponentDisplayer& Manager() { return CGUIComponentDisplayer::Instance(); }

// The documents' names and IDs, in either form the loader knows.
void ListDocuments(VQ::Strings::XML& document, std::vector<XMLElement*>& found) {
    XMLElement* documents = document.FindElement("GUIDocument");
    XMLElement* first = document.FirstElement();
    XMLElement* parent = documents != nullptr ? documents
                         : first != nullptr   ? first->Parent()
                                              : nullptr;
    for (size_t i = 0; parent != nullptr && i < parent->ChildCount() && i < kMostDocuments; ++i) {
        found.push_back(parent->Child(i));
    }
}

// The tree's attributes, element by element.
void Save(CComponent* component, XMLElement& element) {
    component->SaveXML(&element);
    for (CComponent* child : component->GetChildren()) {
        auto* saved = new XMLElement("Component");
        element.AddChild(saved);
        Save(child, *saved);
    }
}

void BuildAndDelete(CComponent* root) {
    if (root == nullptr) {
        return;
    }
    Manager().AddChild(root);
    XMLElement saved("Component");
    Save(root, saved);
    (void)saved.ToString(2);
    Manager().DeleteComponent(root);
    Manager().Update(0.0f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VQ::LocalRegistry registry;
    registry.SetString("A", "[B]x");
    registry.SetString("B", "2");
    VQ::Database::SimpleTable texts;
    texts.AddKey(0, 0);
    texts.SetEntry(0, "[A] zero");
    texts.SetEntry(1, "one");
    GUI::Loader loader;
    loader.Load(nullptr, &texts, &registry);
    VQ::IO::MemoryStream stream(data, static_cast<uint32_t>(size), 1);
    if (!loader.LoadXML(stream)) {
        return 0;
    }
    VQ::Strings::XML document;
    if (!document.ParseText(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size))) {
        return 0;
    }
    std::vector<XMLElement*> documents;
    ListDocuments(document, documents);
    for (const XMLElement* element : documents) {
        BuildAndDelete(loader.CreateByCaption(element->GetAttribute("Caption")));
        BuildAndDelete(loader.CreateByCaption(element->GetAttribute("Name")));
        BuildAndDelete(loader.CreateByID(VQ::StandardToInt(element->GetAttribute("ID"))));
    }
    registry.SetString("B", "3");
    Manager().DeleteChildren(false);
    return 0;
}
