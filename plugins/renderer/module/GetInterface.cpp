// The renderer plug-in "dx8renderer.dll". Its one renderer lives until the
// library unloads, and with it every texture and font record it handed out.

#include "renderer/CGLRenderer.h"
#include "renderer/RendererCounts.h"

namespace {

Brakko::CGLRenderer& TheRenderer() {
    static Brakko::CGLRenderer renderer;
    return renderer;
}

} // namespace

#define RENDERER_EXPORT extern "C" __attribute__((visibility("default")))

RENDERER_EXPORT Brakko::BRenderer* GetInterface() { return &TheRenderer(); }

// What the renderer counts of its work, for the tests and benchmarks that
// load the plug-in (renderer/RendererCounts.h).
RENDERER_EXPORT uint64_t DrawCallCount() { return TheRenderer().DrawCalls(); }

RENDERER_EXPORT void CountDrawsShown(bool on) { TheRenderer().SetDrawCensus(on); }

RENDERER_EXPORT bool LastDrawCensus(Brakko::DrawCensus* census) {
    return census != nullptr && TheRenderer().LastDrawCensus(*census);
}

RENDERER_EXPORT void ReplayShownDraws() { TheRenderer().ReplayShownDraws(); }

RENDERER_EXPORT uint64_t SearchNanoseconds() { return TheRenderer().SearchNanoseconds(); }

RENDERER_EXPORT void UseHiddenSearch(Brakko::HiddenSearch search) {
    TheRenderer().SetHiddenSearch(search);
}
