// The renderer plug-in "dx8renderer.dll". Its one renderer lives until the
// library unloads, and with it every texture and font record it handed out.

#include "renderer/CGLRenderer.h"

namespace {

Brakko::CGLRenderer& TheRenderer() {
    static Brakko::CGLRenderer renderer;
    return renderer;
}

} // namespace

extern "C" __attribute__((visibility("default"))) Brakko::BRenderer* GetInterface() {
    return &TheRenderer();
}

// The GL draw calls the renderer has made so far, for the benchmarks.
extern "C" __attribute__((visibility("default"))) uint64_t DrawCallCount() {
    return TheRenderer().DrawCalls();
}
