#pragma once

#include "foundation/ICloneAble.h"

#include <map>
#include <string>

namespace VQ {

// Makes objects from a name found in data or in an event. Classes register
// their creators during static initialisation; names compare exactly.
class CCloneFactory {
public:
    using Creator = ICloneAble* (*)();

    // With overwrite false an existing name keeps its creator and the result
    // is false.
    bool Register(const std::string& name, Creator creator, bool overwrite);

    // A new object named `name`, owned by the caller; null for an unknown
    // name or a creator that made nothing.
    ICloneAble* Create(const std::string& name) const;

private:
    std::map<std::string, Creator> m_Creators;
};

// The factory of game states, made on first use (registrations run in the
// static constructors of other libraries) and destroyed at exit.
CCloneFactory* GetGameStateFactory();

} // namespace VQ
