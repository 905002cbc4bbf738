#pragma once

#include <string>

namespace VQ {

// Base of every object made by name (game states, GUI components). The
// clone factory stamps the registered name into each object it makes;
// objects made with new keep the name their constructor gave them.
class ICloneAble {
public:
    ICloneAble() = default;
    ICloneAble(const ICloneAble&) = default;
    ICloneAble& operator=(const ICloneAble&) = default;
    virtual ~ICloneAble();

    // A new copy of the object; the caller owns it.
    virtual ICloneAble* Clone() const = 0;

    std::string GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }

protected:
    std::string m_Name;
};

} // namespace VQ
