// The GUI's per-frame costs: drawing a screen of text components, and
// laying out a long caption, which several-line text does on every draw;
// and what GUI documents cost to build and destroy.

#include "common/Passes.h"
#include "doubles/RecordingRenderer.h"
#include "foundation/Environment.h"
#include "foundation/LocalRegistry.h"
#include "foundation/MemoryStream.h"
#include "foundation/SimpleTable.h"
#include "foundation/XMLElement.h"
#include "frame/BRenderer.h"
#include "gui/CGUIComponent.h"
#include "gui/CGUIComponentDisplayer.h"
#include "gui/GUILoader.h"
#include "support/ProcessProbes.h"
#include "support/heap/CountingHeap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using quarnel::test::RecordingRenderer;
using quarnel::test::RendererControl;

// The heap keeps what the program frees (see bench_foundation's XML rows):
// a wide component of 200,000 children takes some 400 MB, which glibc would
// give back to the kernel after every pass and fault in anew on the next.
[[maybe_unused]] const bool kHeapKept = (quarnel::test::KeepFreedMemoryInTheHeap(), true);

// A component that draws its caption, as a label does.
class TextComponent : public CGUIComponent {
public:
    using CGUIComponent::CGUIComponent;
    void DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) override {
        DisplayText(renderer, x, y, m_Caption, m_TextAlignment, 0xFFFFFFFF, nullptr);
    }
};

void DisplayTextComponents(benchmark::State& state) {
    RendererControl control;
    RecordingRenderer renderer(control);
    renderer.Init(640, 480, 16, nullptr, 0, VQ::GetEnvironment());
    CGUIComponentDisplayer& gui = CGUIComponentDisplayer::Instance();
    gui.SetRenderer(&renderer);
    gui.SetDefaultFont(renderer.LoadFont("font.tga", 34, 0));
    for (int i = 0; i < 200; ++i) {
        auto* component =
            new TextComponent((i % 10) * 64, (i / 10) * 24, 60, 20, "Text " + std::to_string(i), i);
        component->ModifyEdge(CComponent::kRaised, 0);
        gui.AddChild(component);
    }
    for (auto _ : state) {
        control.calls.clear();
        gui.Display();
    }
    gui.DeleteChildren(false);
    gui.SetRenderer(nullptr);
    gui.SetDefaultFont(nullptr);
}
BENCHMARK(DisplayTextComponents);

void LayoutLongCaption(benchmark::State& state) {
    RendererControl control;
    RecordingRenderer renderer(control);
    CGUIComponent component(0, 0, 400, 300, 1);
    component.SetFont(renderer.LoadFont("font.tga", 34, 0));
    std::string caption;
    while (caption.size() < 10 * 1024) {
        caption += "Ein Wort und noch eines\\n";
    }
    std::vector<std::string> lines;
    for (auto _ : state) {
        Rect area(0, 0, 400, 300);
        component.LayoutText(caption, area, lines, true);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(LayoutLongCaption);

// A document component with many children, built and destroyed: bench/report
// sets the time per child at 200,000 against that at 2,000.
void GuiWideComponent(benchmark::State& state) {
    VQ::Strings::XMLElement wide("Component");
    wide.SetAttribute("Class", "GUI.Component");
    for (int i = 0; i < state.range(0); ++i) {
        auto* child = new VQ::Strings::XMLElement("Component");
        child->SetAttribute("Class", "GUI.Component");
        wide.AddChild(child);
    }
    CGUIComponentDisplayer& gui = CGUIComponentDisplayer::Instance();
    const auto builds = [&gui, &wide, children = static_cast<size_t>(state.range(0))] {
        std::unique_ptr<CComponent> built(gui.ComponentFromXML(&wide));
        return built != nullptr && built->GetChildren().size() == children;
    };
    // One untimed pass, so that the timed ones build into memory touched before.
    builds();
    for (auto _ : state) {
        if (!builds()) {
            state.SkipWithError("the wide component did not build");
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(GuiWideComponent)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond);

// A GUI document file of one component, "wide", whose children have these
// captions (no character in them needs escaping).
std::string DocumentOfCaptions(const std::vector<std::string>& captions) {
    std::string text = R"(<GUIDocument><Component Caption="wide" Class="GUI.Component">)";
    for (const std::string& caption : captions) {
        text.append(R"(<Component Class="GUI.Component" Caption=")").append(caption).append("\"/>");
    }
    return text.append("</Component></GUIDocument>\r\n");
}

// A loader whose captions go through a registry of their own.
struct DocumentLoader {
    bool Load(const std::string& text) {
        VQ::IO::MemoryStream stream(text.data(), static_cast<uint32_t>(text.size()), 1);
        return loader.LoadFile(stream, &texts, &registry);
    }
    CComponent* BuildWide(size_t children) {
        CComponent* wide = loader.CreateByCaption("wide");
        if (wide != nullptr && wide->GetChildren().size() != children) {
            delete wide;
            return nullptr;
        }
        return wide;
    }

    VQ::LocalRegistry registry;
    VQ::Database::SimpleTable texts;
    // Last, so that it leaves the registry before the registry goes.
    GUI::Loader loader;
};

// Destroying a built component whose children each show a key of their
// own, "[k0]", "[k1]", ...: bench/report sets the time per child at 20,000
// against that at 2,000, which stays flat only when the loader forgets each
// child by what that child used. Only the destroy is timed, and it starts
// from cold caches: a tree of 20,000 children and what the loader holds of
// it outgrow the cache anyway, while one of 2,000 would still sit in what
// its build left there, and the rows would compare the two instead of the
// work per child.
void GuiDestroyPlaceholderChildren(benchmark::State& state) {
    const auto children = static_cast<size_t>(state.range(0));
    DocumentLoader documents;
    std::vector<std::string> captions;
    for (size_t i = 0; i < children; ++i) {
        const std::string key = std::string("k").append(std::to_string(i));
        documents.registry.SetString(key, std::to_string(i));
        captions.push_back("[" + key + "]");
    }
    if (!documents.Load(DocumentOfCaptions(captions))) {
        state.SkipWithError("the document did not load");
        return;
    }
    CGUIComponentDisplayer& gui = CGUIComponentDisplayer::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        CComponent* wide = documents.BuildWide(children);
        if (wide == nullptr) {
            state.SkipWithError("the component did not build");
            break;
        }
        gui.AddChild(wide);
        bench::EvictCaches();
        state.ResumeTiming();
        gui.DeleteComponent(wide);
        gui.Update(0.0f);
    }
    if (!gui.GetChildren().empty()) {
        state.SkipWithError("the component was not destroyed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Counts of their own: every pass also builds the tree and clears the
// caches, untimed, which would take the report a minute for a second of
// destroys.
BENCHMARK(GuiDestroyPlaceholderChildren)
    ->Arg(2000)
    ->Iterations(bench::Smoke() ? 2 : 200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(GuiDestroyPlaceholderChildren)
    ->Arg(20000)
    ->Iterations(bench::Smoke() ? 2 : 20)
    ->Unit(benchmark::kMillisecond);

// A caption of 1,100 keys, more than one caption expands, each after 47
// bytes of text: some 59 KB, within what one caption may grow to.
std::string CaptionOfManyKeys() {
    std::string caption;
    for (int key = 0; key < 1100; ++key) {
        caption.append("[p").append(std::to_string(key)).append("]").append(47, 'x');
    }
    return caption;
}

// Building a document of `range(0)` KB whose captions each hold that many
// keys: what the program holds at its most while the document loads and
// builds (`peak_bytes`), against the document's size (`document_bytes`).
// It stays a small multiple of the document only when each caption is kept
// once, however many keys it holds.
void GuiBuildPlaceholderCaptions(benchmark::State& state) {
    const std::string caption = CaptionOfManyKeys();
    const auto children = static_cast<size_t>(state.range(0)) * 1024 / caption.size();
    const std::string text = DocumentOfCaptions(std::vector<std::string>(children, caption));
    size_t peak = 0;
    for (auto _ : state) {
        DocumentLoader documents;
        quarnel::test::ResetHeapPeak();
        const size_t before = quarnel::test::HeapBytesInUse();
        const std::unique_ptr<CComponent> wide(documents.Load(text) ? documents.BuildWide(children)
                                                                    : nullptr);
        peak = std::max(peak, quarnel::test::HeapPeakBytes() - before);
        if (wide == nullptr) {
            state.SkipWithError("the document did not build");
            break;
        }
    }
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["document_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(GuiBuildPlaceholderCaptions)->Arg(650)->Unit(benchmark::kMillisecond);

} // namespace
