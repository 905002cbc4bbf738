/*
 * Gathers class names and creators in one list: RegisterAll replays it into a factory, while a
 * registrar made once the displayer exists also registers there at once.
 */
#include "gui/GUIClassRegistrar.h"

#include "gui/CGUIComponentDisplayer.h"

namespace {

// Built on first use, so registrars running during static initialisation find it ready.
std::vector<GUIClassRegistrar::Entry>& List() {
    static std::vector<GUIClassRegistrar::Entry> entries;
    return entries;
}

} // namespace

GUIClassRegistrar::GUIClassRegistrar(const char* name, VQ::CCloneFactory::Creator creator) {
    List().emplace_back(name, creator);
    if (CGUIComponentDisplayer* manager = CGUIComponentDisplayer::Existing()) {
        manager->Register(name, creator, true);
    }
}

const std::vector<GUIClassRegistrar::Entry>& GUIClassRegistrar::Entries() { return List(); }

void GUIClassRegistrar::RegisterAll(VQ::CCloneFactory& factory) {
    for (const Entry& entry : List()) {
        factory.Register(entry.first, entry.second, true);
    }
}
