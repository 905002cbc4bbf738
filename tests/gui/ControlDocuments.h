#pragma once

// Elements of GUI documents for the controls' tests.

#include "foundation/XMLElement.h"
#include "gui/CComponent.h"

#include <string>

namespace quarnel::test {

// An element that carries the component's size and style, so that a
// control keeps its shape when the component attributes are read first.
inline VQ::Strings::XMLElement ShapedElement(const std::string& name, const CComponent& component) {
    VQ::Strings::XMLElement element(name);
    element.SetAttribute("X", std::to_string(component.GetPosition().x));
    element.SetAttribute("Y", std::to_string(component.GetPosition().y));
    element.SetAttribute("W", std::to_string(component.GetWidth()));
    element.SetAttribute("H", std::to_string(component.GetHeight()));
    element.SetAttribute("Style", std::to_string(static_cast<int32_t>(component.GetStyle())));
    return element;
}

} // namespace quarnel::test
