#pragma once

// Makes a GUI class creatable by name. The gui library holds one static
// registrar per class; each adds its name and creator to a list, and the
// GUI manager registers that list in order when it is made, so that
// static initialisation never creates the manager. A registrar that runs
// after the manager exists registers at once.

#include "foundation/CCloneFactory.h"

#include <string>
#include <utility>
#include <vector>

class GUIClassRegistrar {
public:
    using Entry = std::pair<std::string, VQ::CCloneFactory::Creator>;

    GUIClassRegistrar(const char* name, VQ::CCloneFactory::Creator creator);

    // Every registrar's entry so far, in the order they ran.
    static const std::vector<Entry>& Entries();
    // Each entry into the factory, replacing what it held under the name.
    static void RegisterAll(VQ::CCloneFactory& factory);
};
