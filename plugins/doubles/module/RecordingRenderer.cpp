// The module "recording_renderer.dll": one recording renderer over the
// control block the tests reach through "RecordingRendererControl".

#include "doubles/RecordingRenderer.h"

namespace {

quarnel::test::RendererControl& Control() {
    static quarnel::test::RendererControl control;
    return control;
}

} // namespace

extern "C" Brakko::BRenderer* GetInterface() {
    static quarnel::test::RecordingRenderer renderer(Control());
    return &renderer;
}

extern "C" quarnel::test::RendererControl* RecordingRendererControl() { return &Control(); }
