// The renderer plug-in "dx8renderer.dll". Its one renderer lives until the
// library unloads, and with it every texture and font record it handed out.

#include "renderer/CGLRenderer.h"

extern "C" __attribute__((visibility("default"))) Brakko::BRenderer* GetInterface() {
    static Brakko::CGLRenderer renderer;
    return &renderer;
}
