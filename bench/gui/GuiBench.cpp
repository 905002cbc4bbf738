// The GUI's per-frame costs: drawing a screen of text components, and
// laying out a long caption, which several-line text does on every draw.

#include "doubles/RecordingRenderer.h"
#include "foundation/Environment.h"
#include "foundation/XMLElement.h"
#include "frame/BRenderer.h"
#include "gui/CGUIComponent.h"
#include "gui/CGUIComponentDisplayer.h"
#include "support/ProcessProbes.h"

#include <benchmark/benchmark.h>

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

} // namespace
