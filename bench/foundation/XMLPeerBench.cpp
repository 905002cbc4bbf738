// The XML reader against tinyxml2 and pugixml on the same in-memory
// documents, written by our own writer so that all three read them alike.
// Each iteration parses into a fresh document and destroys it; before
// timing, every side must find the same elements and attributes.

#include "foundation/MemoryStream.h"
#include "foundation/XML.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace {

using VQ::Strings::XML;
using VQ::Strings::XMLElement;

constexpr size_t kMegabyte = 1024 * 1024;
// tinyxml2 refuses documents nested 100 deep.
constexpr int kDeepNesting = 90;

// What the three readers are compared by: totals over the whole tree. Names, texts and nesting do
// not enter the comparison.
struct Counts {
    size_t elements = 0;
    size_t attributes = 0;
    bool operator==(const Counts& other) const {
        return elements == other.elements && attributes == other.attributes;
    }
};

// A sample of units tells the size of one; the document then gets as many
// as make `bytes` and is written once.
std::string WrittenDocument(const std::string& rootName, size_t bytes,
                            const std::function<void(XMLElement*, int)>& addUnit) {
    // Enough units to average over values whose length varies with the index, such as the digits
    // of a name.
    constexpr int kSample = 256;
    XML sample;
    auto* sampleRoot = new XMLElement(rootName);
    sample.AddElement(sampleRoot);
    for (int i = 0; i < kSample; ++i) {
        addUnit(sampleRoot, i);
    }
    // Multiplying before dividing keeps the fraction of the unit size: a sample of 51,200 bytes,
    // 200 a unit, gives 1,048,576 * 256 / 51,200 = 5242, and the 1 added makes up for the rounding
    // down and gives at least one unit. The result is near `bytes`, not equal to it, since later
    // units carry longer numbers.
    const size_t units = bytes * kSample / sample.ToString(2).size() + 1;
    XML document;
    auto* root = new XMLElement(rootName);
    document.AddElement(root);
    for (int i = 0; i < static_cast<int>(units); ++i) {
        addUnit(root, i);
    }
    return document.ToString(2);
}

// Returns a raw pointer that nothing here deletes; each caller hands it to a parent through
// AddChild or to a document through AddElement.
XMLElement* Element(const std::string& name, const std::string& text = std::string()) {
    return new XMLElement(name, text);
}

// The registry's form: three-level paths, a text value at the end of each.
void AddSetting(XMLElement* registry, int i) {
    // Unit 20 becomes Section3, Group0, Value20. Every unit adds a section of its own, so equal
    // section names recur as siblings and are not merged: three elements a unit, no attributes.
    auto* section = Element("Section" + std::to_string(i % 17));
    auto* group = Element("Group" + std::to_string(i % 5));
    group->AddChild(Element("Value" + std::to_string(i), "setting number " + std::to_string(i)));
    section->AddChild(group);
    registry->AddChild(section);
}

// A dialog of the GUI: five levels, six attributes per element, short texts.
void AddWindow(XMLElement* root, int i) {
    // A std::function because the lambda calls itself by name; the capture by reference holds
    // since it runs only before AddWindow returns. One unit is four nested windows around a label,
    // so 5 elements and 30 attributes.
    const std::function<XMLElement*(int)> make = [&](int level) {
        auto* element = Element(level == 4 ? "Label" : "Window", level == 4 ? "OK" : "");
        element->SetAttribute(
            "name",
            std::string("w").append(std::to_string(i)).append("_").append(std::to_string(level)));
        element->SetAttribute("x", std::to_string(i % 640));
        element->SetAttribute("y", std::to_string(i % 480));
        element->SetAttribute("width", "120");
        element->SetAttribute("height", "24");
        element->SetAttribute("style", "frame");
        // Ends the recursion: level 4 is the label and gets no child.
        if (level < 4) {
            element->AddChild(make(level + 1));
        }
        return element;
    };
    root->AddChild(make(0));
}

// A flat list of entries carrying their data in attributes.
void AddEntry(XMLElement* list, int i) {
    auto* entry = Element("Entry");
    entry->SetAttribute("id", std::to_string(i));
    entry->SetAttribute("kind", i % 3 == 0 ? "floor" : "wall");
    // Keeps the weight within 0 to 999: entry 150 gets 1050 % 1000 = 50.
    entry->SetAttribute("weight", std::to_string(i * 7 % 1000));
    list->AddChild(entry);
}

// One chain of 90 elements, Level0 to Level89, with a depth attribute on all but the outermost, so
// the counts to agree on are 90 and 89.
std::string DeepDocument() {
    XML document;
    auto* top = Element("Level0");
    XMLElement* at = top;
    for (int level = 1; level < kDeepNesting; ++level) {
        // Only the innermost element, level 89, holds text.
        auto* child =
            Element("Level" + std::to_string(level), level + 1 == kDeepNesting ? "x" : "");
        child->SetAttribute("depth", std::to_string(level));
        at->AddChild(child);
        at = child;
    }
    document.AddElement(top);
    return document.ToString(2);
}

// Builds a document on first request and keeps it for the rest of the run, so all readers parse
// the same bytes. The returned reference stays valid while further documents are added, since a
// std::map does not move its entries.
const std::string& Document(const std::string& name) {
    static std::map<std::string, std::string> documents;
    auto found = documents.find(name);
    if (found != documents.end()) {
        return found->second;
    }
    std::string text;
    // The name selects both size and shape: "gui_10MB" gives dialogs of about 10 MiB, "list_1MB" a
    // list of about 1 MiB. The deep document ignores the size.
    const size_t size = name.find("10MB") != std::string::npos ? 10 * kMegabyte : kMegabyte;
    if (name.rfind("settings", 0) == 0) {
        text = WrittenDocument("Registry", size, AddSetting);
    } else if (name.rfind("gui", 0) == 0) {
        text = WrittenDocument("Dialogs", size, AddWindow);
    } else if (name.rfind("list", 0) == 0) {
        text = WrittenDocument("List", size, AddEntry);
    } else {
        text = DeepDocument();
    }
    return documents.emplace(name, std::move(text)).first->second;
}

Counts OurCounts(XML& document) {
    Counts counts;
    // One flat loop has to reach nested elements too, since its totals are held against the
    // recursive counts of the peers.
    for (auto element = document.Begin(); element != document.End(); ++element) {
        ++counts.elements;
        counts.attributes += element->AttributeCount();
    }
    return counts;
}

void CountTiny(const tinyxml2::XMLElement* element, Counts& counts) {
    // Siblings are taken by the loop and children by recursion, so the call depth follows the
    // nesting and not the length of a list. A null element, as for a leaf's children, ends it at
    // once.
    for (; element != nullptr; element = element->NextSiblingElement()) {
        ++counts.elements;
        for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a != nullptr;
             a = a->Next()) {
            ++counts.attributes;
        }
        CountTiny(element->FirstChildElement(), counts);
    }
}

void CountPugi(const pugi::xml_node& parent, Counts& counts) {
    for (const pugi::xml_node& child : parent.children()) {
        // pugixml lists texts among the children, so without this test each text would count as an
        // element.
        if (child.type() != pugi::node_element) {
            continue;
        }
        ++counts.elements;
        const auto attributes = child.attributes();
        counts.attributes +=
            static_cast<size_t>(std::distance(attributes.begin(), attributes.end()));
        CountPugi(child, counts);
    }
}

// A fast wrong answer is never measured: the program stops naming the item.
void Require(bool same, const std::string& item) {
    if (!same) {
        std::fprintf(stderr, "bench: %s: the readers disagree\n", item.c_str());
        std::exit(1);
    }
}

// Our counts, once, and the peers' checked against them.
void CheckAllReaders(const std::string& name) {
    static std::map<std::string, bool> checked;
    // The library may call a benchmark function several times, and three rows share each document;
    // the flag keeps the check to one run per name.
    if (checked[name]) {
        return;
    }
    const std::string& text = Document(name);
    XML ours;
    // Ours is read first because its counts are what both peers are held against.
    Require(ours.ParseText(text.data(), static_cast<uint32_t>(text.size())), name + " ours");
    const Counts expected = OurCounts(ours);
    tinyxml2::XMLDocument tiny;
    Require(tiny.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS, name + " tinyxml2");
    Counts tinyCounts;
    CountTiny(tiny.FirstChildElement(), tinyCounts);
    Require(tinyCounts == expected, name + " tinyxml2");
    pugi::xml_document pugiDocument;
    // The same options as in the timed parse, so that what was checked is what gets measured.
    Require(pugiDocument.load_buffer(text.data(), text.size(), pugi::parse_default,
                                     pugi::encoding_utf8),
            name + " pugixml");
    Counts pugiCounts;
    CountPugi(pugiDocument, pugiCounts);
    Require(pugiCounts == expected, name + " pugixml");
    checked[name] = true;
}

void SetBytes(benchmark::State& state, const std::string& text) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Each iteration parses into a fresh document of the reader's own kind,
// which is destroyed with it.
template <typename Tree, typename Parse>
void TimeParses(benchmark::State& state, const std::string& name, Parse parse) {
    // The check and the building of the document both happen before the loop, outside the timing.
    CheckAllReaders(name);
    const std::string& text = Document(name);
    for (auto _ : state) {
        Tree document;
        benchmark::DoNotOptimize(parse(document, text));
        // Lets the tree's address escape, so the compiler cannot drop the work of building it.
        benchmark::DoNotOptimize(&document);
    }
    SetBytes(state, text);
}

void XmlOurs(benchmark::State& state, const std::string& name) {
    TimeParses<XML>(state, name, [](XML& document, const std::string& text) {
        return document.ParseText(text.data(), static_cast<uint32_t>(text.size()));
    });
}

void XmlTinyxml2(benchmark::State& state, const std::string& name) {
    TimeParses<tinyxml2::XMLDocument>(state, name,
                                      [](tinyxml2::XMLDocument& document, const std::string& text) {
                                          return document.Parse(text.data(), text.size());
                                      });
}

void XmlPugixml(benchmark::State& state, const std::string& name) {
    TimeParses<pugi::xml_document>(
        state, name, [](pugi::xml_document& document, const std::string& text) {
            // load_buffer parses a copy of its own, which leaves the shared text unchanged for the
            // next pass and the other readers; the copying is part of its time.
            return document.load_buffer(text.data(), text.size(), pugi::parse_default,
                                        pugi::encoding_utf8);
        });
}

// The same list document as UTF-16 little-endian with its mark, through
// the stream road; there is no peer row for it.
void XmlOursUtf16(benchmark::State& state) {
    const std::string& text = Document("list_1MB");
    // Two bytes of mark, then two per character, all zero at first. The loop below writes just the
    // low bytes, so '<' becomes 3C 00; this holds because the list document is plain ASCII.
    std::string wide(2 + text.size() * 2, '\0');
    wide[0] = '\xFF';
    wide[1] = '\xFE';
    for (size_t i = 0; i < text.size(); ++i) {
        wide[2 + 2 * i] = text[i];
    }
    {
        // An untimed load first, in a block of its own so that its document is gone before the
        // timing starts.
        VQ::IO::MemoryStream stream(wide.data(), static_cast<uint32_t>(wide.size()), 1);
        XML document;
        Require(document.LoadStream(stream), "list_1MB UTF-16");
    }
    for (auto _ : state) {
        VQ::IO::MemoryStream stream(wide.data(), static_cast<uint32_t>(wide.size()), 1);
        XML document;
        benchmark::DoNotOptimize(document.LoadStream(stream));
        benchmark::DoNotOptimize(&document);
    }
    // Counts the UTF-16 bytes, about twice those of the UTF-8 list, which matters when its rate is
    // set beside the other list rows.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wide.size()));
}
BENCHMARK(XmlOursUtf16)->Unit(benchmark::kMillisecond);

// Rows are registered per document, each with its two peers beside it.
const int kRegistered = [] {
    // Runs while the program's statics are initialized, so the 21 rows exist before main. Only
    // names are registered here; a document is written when a row that needs it runs.
    for (const char* name : {"settings_1MB", "settings_10MB", "gui_1MB", "gui_10MB", "list_1MB",
                             "list_10MB", "deep_90"}) {
        const std::string item = name;
        benchmark::RegisterBenchmark(("XmlOurs/" + item).c_str(), XmlOurs, item)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("XmlTinyxml2/" + item).c_str(), XmlTinyxml2, item)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("XmlPugixml/" + item).c_str(), XmlPugixml, item)
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

} // namespace
