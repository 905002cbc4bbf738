/*
 * Maps names to creator functions and builds objects on request, stamping each new object with the
 * name it was asked for by.
 */
#include "foundation/CCloneFactory.h"

namespace VQ {

bool CCloneFactory::Register(const std::string& name, Creator creator, bool overwrite) {
    const auto [it, inserted] = m_Creators.try_emplace(name, creator);
    if (!inserted) {
        if (!overwrite) {
            return false;
        }
        it->second = creator;
    }
    return true;
}

// An unknown name and a name registered with a null creator both give null, so the caller cannot
// tell them apart.
ICloneAble* CCloneFactory::Create(const std::string& name) const {
    const auto it = m_Creators.find(name);
    if (it == m_Creators.end() || it->second == nullptr) {
        return nullptr;
    }
    ICloneAble* object = it->second();
    if (object != nullptr) {
        object->SetName(name);
    }
    return object;
}

CCloneFactory* GetGameStateFactory() {
    static CCloneFactory factory;
    return &factory;
}

} // namespace VQ
