#include "foundation/XML.h"
#include "support/ProcessProbes.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using VQ::Strings::XML;
using VQ::Strings::XMLElement;

// Every row of this program runs on a heap that keeps what it frees. glibc
// gives the free top of its heap back to the kernel after a large document,
// and on a virtual machine the first touch of a page the kernel hands out
// again costs some 40 us, more than parsing the elements on it: a row's time
// then depends on what the rows before it left (the small wide tag ran on
// memory the 10 MB documents had warmed, the large one on fresh pages). With
// the memory kept, and one untimed pass before the timed ones, both sizes of
// a row and both readers of a document parse into memory touched before.
[[maybe_unused]] const bool kHeapKept = (quarnel::test::KeepFreedMemoryInTheHeap(), true);

// One top-level element holding `count` siblings with an attribute and text.
std::string SiblingDocument(int count) {
    XML document;
    auto* list = new XMLElement("List");
    for (int i = 0; i < count; ++i) {
        auto* item = new XMLElement("Item", "text & more");
        item->SetAttribute("n", std::to_string(i));
        list->AddChild(item);
    }
    document.AddElement(list);
    return document.ToString(2);
}

// Time per sibling stays flat as the count grows: neither the reader nor
// the writer walks the sibling list once per element.
void ParseSiblings(benchmark::State& state) {
    const std::string text = SiblingDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        XML document;
        benchmark::DoNotOptimize(
            document.ParseText(text.data(), static_cast<uint32_t>(text.size())));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ParseSiblings)->Arg(10000)->Arg(40000);

void WriteSiblings(benchmark::State& state) {
    const std::string text = SiblingDocument(static_cast<int>(state.range(0)));
    XML document;
    document.ParseText(text.data(), static_cast<uint32_t>(text.size()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(document.ToString(2));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(WriteSiblings)->Arg(10000)->Arg(40000);

// The wide documents: bench/report sets the time per item at 200,000
// against that at 2,000, which stays flat only when no step looks at
// everything before it.
std::string WideTag(int attributes) {
    std::string text = "<a";
    for (int i = 0; i < attributes; ++i) {
        text.append(" n").append(std::to_string(i)).append("='v'");
    }
    return text.append("/>");
}

bool ReadsWideTag(const std::string& text, size_t attributes) {
    XML document;
    return document.ParseText(text.data(), static_cast<uint32_t>(text.size())) &&
           document.FirstElement()->AttributeCount() == attributes;
}

// One untimed pass, so that the timed ones parse into memory touched
// before, then the timed ones; each must read as `reads` checks.
template <class Reads> void TimeReads(benchmark::State& state, Reads reads, const char* failure) {
    reads();
    for (auto _ : state) {
        if (!reads()) {
            state.SkipWithError(failure);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void XmlWideTag(benchmark::State& state) {
    const std::string text = WideTag(static_cast<int>(state.range(0)));
    const auto attributes = static_cast<size_t>(state.range(0));
    TimeReads(
        state, [&] { return ReadsWideTag(text, attributes); }, "the wide tag did not read");
}
BENCHMARK(XmlWideTag)->Arg(2000)->Arg(200000);

// Each sibling's tag is long enough for a load to keep within what the reader
// allows per byte of text; 200,000 bare "<b/>" are refused.
void XmlSiblingWalk(benchmark::State& state) {
    std::string text = "<a>";
    for (int i = 0; i < state.range(0); ++i) {
        text += "<walked-sibling-of-its-list/>";
    }
    text += "</a>";
    XML document;
    if (!document.ParseText(text.data(), static_cast<uint32_t>(text.size()))) {
        state.SkipWithError("the siblings did not read");
        return;
    }
    for (auto _ : state) {
        int64_t walked = 0;
        for (auto it = VQ::Strings::XMLElementIterator(document.FirstElement()->FirstChild());
             it != VQ::Strings::XMLElementIterator(); it = it.NextSibling()) {
            ++walked;
        }
        if (walked != state.range(0)) {
            state.SkipWithError("the walk missed siblings");
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(XmlSiblingWalk)->Arg(2000)->Arg(200000);

// Declarations one after another before the element: bench/report sets the
// time per declaration at 200,000 against that at 20,000, which stays flat
// only when each declaration's line is counted on from the one before.
bool ReadsDeclarations(const std::string& text, uint32_t declarations) {
    XML document;
    return document.ParseText(text.data(), static_cast<uint32_t>(text.size())) &&
           document.Declaration().Line() == declarations;
}

void XmlDeclarations(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < state.range(0); ++i) {
        text += "<?xml version='1.0'?>\n";
    }
    text += "<a/>";
    const auto declarations = static_cast<uint32_t>(state.range(0));
    TimeReads(
        state, [&] { return ReadsDeclarations(text, declarations); },
        "the declarations did not read");
}
BENCHMARK(XmlDeclarations)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
