#pragma once

#include "foundation/XMLElement.h"

namespace Brakko::Asset {

// Calls `visit` with every direct child element of `parent`, in document
// order.
template <typename Visit> void ForEachChild(const VQ::Strings::XMLElement& parent, Visit visit) {
    using VQ::Strings::XMLElementIterator;
    // The iterator walks mutable elements; nothing here changes them.
    VQ::Strings::XMLElement* first = const_cast<VQ::Strings::XMLElement&>(parent).FirstChild();
    for (XMLElementIterator at(first); at != XMLElementIterator(); at = at.NextSibling()) {
        visit(static_cast<const VQ::Strings::XMLElement&>(*at));
    }
}

} // namespace Brakko::Asset
