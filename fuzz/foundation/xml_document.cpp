// The XML reader over any bytes, as text in memory and as a stream (so the
// UTF-16 path runs too), with and without schema mode: nothing may crash,
// hang or read outside its input. What loads must also write, and walking
// each element's children from sibling to sibling must meet every element
// the depth-first walk meets.

#include "foundation/MemoryStream.h"
#include "foundation/XML.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using VQ::Strings::XMLElement;
using VQ::Strings::XMLElementIterator;

// The elements met going from each element's first child to its siblings.
size_t WalkSiblings(XMLElement* top) {
    std::vector<XMLElement*> pending{top};
    size_t met = 0;
    while (!pending.empty()) {
        XMLElement* element = pending.back();
        pending.pop_back();
        ++met;
        for (XMLElementIterator child(element->FirstChild()); child != XMLElementIterator();
             child = child.NextSibling()) {
            pending.push_back(&*child);
        }
    }
    return met;
}

size_t WalkDepthFirst(VQ::Strings::XML& document) {
    size_t met = 0;
    for (XMLElementIterator it = document.Begin(); it != document.End(); ++it) {
        ++met;
    }
    return met;
}

void RequireWholeWalks(VQ::Strings::XML& document) {
    size_t met = 0;
    for (XMLElementIterator top(document.FirstElement()); top != XMLElementIterator();
         top = top.NextSibling()) {
        met += WalkSiblings(&*top);
    }
    if (met != WalkDepthFirst(document)) {
        std::abort();
    }
}

void Load(bool schema, const uint8_t* data, size_t size) {
    VQ::Strings::XML document(schema);
    const auto length = static_cast<uint32_t>(size);
    if (document.ParseText(reinterpret_cast<const char*>(data), length)) {
        const std::string text = document.ToString(2);
        if (document.FirstElement() != nullptr && text.empty()) {
            std::abort();
        }
        RequireWholeWalks(document);
    }
    VQ::IO::MemoryStream stream(data, length, 1);
    document.LoadStream(stream);
    if (stream.IsOpen()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    Load(false, data, size);
    Load(true, data, size);
    return 0;
}
