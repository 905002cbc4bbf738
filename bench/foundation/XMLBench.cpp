#include "foundation/XML.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using VQ::Strings::XML;
using VQ::Strings::XMLElement;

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

} // namespace
