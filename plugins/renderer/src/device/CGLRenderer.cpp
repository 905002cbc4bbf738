/*
 * Runs the renderer's device: it sets up the GL target for a window, keeps transforms, states and
 * lights, and brings finished frames to the window. A frame goes from BeginScene through the draws
 * to Present, which does not show it but holds it back; it is shown when the next drawing reaches
 * GL, before the program waits, or when the target is read, resized or released. Work that touches
 * the target or frees textures flushes the pipeline first and needs the window's context current.
 * Before a successful Init, most operations do nothing or return an empty result.
 */
#include "Device.h"

#include "foundation/DebugLog.h"
#include "grafik/ImageFormatManager.h"
#include "platform/gl.h"
#include "platform/queue.h"
#include "renderer/PickRay.h"

#include <malloc.h>

#include <algorithm>
#include <string>

namespace Brakko {
namespace {

constexpr int kWorld = 0;
constexpr int kProjection = 1;
constexpr int kView = 2;
constexpr int kAmbientState = 16;
constexpr int kLightState = 25;

matrix4 Identity() {
    matrix4 identity;
    identity.setIdentity();
    return identity;
}

Rect WholeOf(int width, int height) { return Rect{0, 0, width, height}; }

// Cut to the picture; an empty cut stays empty.
Rect Within(const Rect& rect, int width, int height) {
    return Rect{std::clamp(rect.left, 0, width), std::clamp(rect.top, 0, height),
                std::clamp(rect.right, 0, width), std::clamp(rect.bottom, 0, height)};
}

// The manager's own TGA plug-in: saving through the manager would pick the
// first plug-in that takes 24-bit images, which writes BMP.
VQ::Graphic::CAbstractFormat* TgaPlugin(VQ::Graphic::IImageFormatManager* loader) {
    // A null loader also ends here, as the cast of a null pointer gives null; SaveScreenshot then
    // reports the missing plug-in.
    auto* manager = dynamic_cast<VQ::Graphic::ImageFormatManager*>(loader);
    if (manager == nullptr) {
        return nullptr;
    }
    const auto found = manager->Formats().find("TGA Image");
    return found != manager->Formats().end() ? found->second : nullptr;
}

// The software GL driver fills vertex buffers of a megabyte and more every
// frame and frees them again. glibc gives blocks that large, and the free
// top of its heap, back to the kernel at once, so each frame faulted their
// pages in anew; they stay in the heap for the next frame instead.
void KeepLargeBlocksInTheHeap() {
#if defined(__GLIBC__)
    constexpr int kLargestHeapBlock = 32 << 20;
    constexpr int kFreeHeapKept = 64 << 20;
    // Both settings hold for the whole process. Blocks below 32 MiB then come from the heap, and
    // up to 64 MiB of free memory at its top are kept.
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kFreeHeapKept);
#endif
}

} // namespace

CGLRenderer::CGLRenderer() : m_Device(std::make_unique<Device>()) {
    // Identity matrices from the start let GetPickRay and ApplyTransforms work on defined values
    // before the first SetTransform.
    m_World = m_View = m_Projection = Identity();
    // The frame held back goes first: it is still in the target.
    m_Device->pipeline.BeforeDrawing([this](bool cleared) { ShowHeldBack(cleared); });
}

// The platform may still hold a callback with this object's address; dropping the frame takes it
// back.
CGLRenderer::~CGLRenderer() { DropHeldBack(); }

bool CGLRenderer::Init(int width, int height, int /*depth*/, plat::HWND window, int /*options*/,
                       VQ::IEnvironment* environment) {
    // A second Init starts from nothing: the old target and claim go before the new window is
    // examined. A failure further down therefore leaves the renderer not ready, even if it was
    // ready before.
    if (m_Ready) {
        Release();
    }
    m_Logged.clear();
    if (width <= 0 || height <= 0) {
        LogToViewer("CGLRenderer::Init bad size %d x %d", width, height);
        return false;
    }
    if (window == nullptr || !plat::GLContext(window)) {
        LogToViewer("CGLRenderer::Init no OpenGL context for the window");
        return false;
    }
    const char* missing = nullptr;
    if (!m_Device->gl.Load(missing)) {
        LogToViewer("CGLRenderer::Init OpenGL lacks %s", missing);
        return false;
    }
    GLint largest = 0;
    m_Device->gl.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    // Checked before the target is made, as a renderbuffer larger than the driver's limit cannot
    // be created.
    if (width > largest || height > largest) {
        LogToViewer("CGLRenderer::Init bad size %d x %d", width, height);
        return false;
    }
    if (!m_Device->target.Create(width, height)) {
        LogToViewer("CGLRenderer::Init no framebuffer objects");
        return false;
    }
    m_Device->gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &m_MaxTextureSize);
    plat::ClaimForRenderer(window);
    KeepLargeBlocksInTheHeap();
    m_Window = window;
    m_Width = width;
    m_Height = height;
    // Has to be set before the SetViewport call below, which hands the viewport to the pipeline
    // only when the renderer is ready.
    m_Ready = true;
    VQ::IService* loader =
        environment != nullptr ? environment->GetService("ImageLoader") : nullptr;
    // Without an environment or the service this stays null. Drawing works all the same; only
    // SaveScreenshot refuses.
    m_ImageLoader = dynamic_cast<VQ::Graphic::IImageFormatManager*>(loader);
    m_World = m_View = m_Projection = Identity();
    // Shades kept from an earlier device were lit under another world matrix and other lights.
    m_Device->shades.Forget();
    m_States.Reset();
    m_Lighting.Reset();
    m_Stages.fill(nullptr);
    // Setup comes first because it forgets what was applied; transforms and viewport are handed
    // over afterwards.
    m_Device->pipeline.Setup(width, height);
    ApplyTransforms();
    SetViewport(Viewport{0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height)});
    return true;
}

void CGLRenderer::Release() {
    if (!m_Ready) {
        return;
    }
    // Runs while `m_Ready` is still true: FreeResources looks at it to decide whether GL objects
    // can be deleted or are only forgotten.
    FreeResources();
    if (MakeCurrent()) {
        m_Device->pipeline.Flush();
        // The held frame still lies in the target, so it is shown before the target is destroyed.
        // Without a context it can only be dropped.
        ShowHeldBack();
        m_Device->target.Destroy();
    } else {
        DropHeldBack();
        m_Device->target.Forget();
    }
    plat::ReleaseRendererClaim(m_Window);
    m_Ready = false;
    m_ImageLoader = nullptr;
}

// Unlike Release, this keeps the target, the claim on the window and the ready state.
void CGLRenderer::Shutdown() { FreeResources(); }

// Every record stays; only its GL object goes. Without the context those
// objects went with it.
void CGLRenderer::FreeResources() {
    const bool current = m_Ready && MakeCurrent();
    // Batched draws name textures by their GL names, so they are sent before those are deleted.
    // Without a context the batch is discarded, since sending it would need one.
    current ? m_Device->pipeline.Flush() : m_Device->pipeline.Drop();
    m_Device->textures.ForEachAlive([&](TextureRecord& record) {
        if (current) {
            m_Device->gl.DeleteTextures(1, &record.name);
        }
        record.alive = false;
    });
    m_Device->fonts.ForEachAlive([](CGLFont& font) { font.alive = false; });
    m_Device->texels.clear();
    m_Device->buffers.ForEachAlive([](BVertexBuffer& buffer) {
        buffer.corners = {};
        buffer.alive = false;
    });
    // Stages point at texture records that have just been marked dead; a draw after this finds no
    // texture instead of a deleted name.
    m_Stages.fill(nullptr);
    m_BuiltInFont = nullptr;
    // GL may give a deleted texture name to a new texture, so the pipeline must not believe that
    // the old one is still bound.
    m_Device->pipeline.Forget();
}

void CGLRenderer::Reset() {
    if (!m_Ready) {
        return;
    }
    const plat::SIZE size = plat::DrawableSize(m_Window);
    // A drawable of 0 x 0 or of the present size leaves everything as it is, so calling this
    // repeatedly costs little.
    if ((size.cx == 0 && size.cy == 0) || (size.cx == m_Width && size.cy == m_Height) ||
        !MakeCurrent()) {
        return;
    }
    m_Device->pipeline.Flush();
    ShowHeldBack();
    if (!m_Device->target.Create(size.cx, size.cy)) {
        LogToViewer("CGLRenderer::Reset no target of %d x %d", static_cast<int>(size.cx),
                    static_cast<int>(size.cy));
        // Goes back to the old size. `m_Width` and `m_Height` have not changed yet, so they still
        // describe the target asked for here.
        m_Device->target.Create(m_Width, m_Height);
        return;
    }
    m_Width = size.cx;
    m_Height = size.cy;
    m_Device->pipeline.Setup(m_Width, m_Height);
    // The matrices survive a resize and are handed over again, whereas the viewport is set to the
    // whole new target.
    ApplyTransforms();
    SetViewport(Viewport{0, 0, static_cast<uint32_t>(m_Width), static_cast<uint32_t>(m_Height)});
}

void CGLRenderer::SetTransform(int which, const matrix4& matrix) {
    switch (which) {
    case kWorld:
        m_World = matrix;
        // Kept shades depend on normals turned by the world matrix. View and projection take no
        // part in the lighting, so they leave the shades alone.
        m_Device->shades.Forget();
        break;
    case kProjection:
        m_Projection = matrix;
        break;
    case kView:
        m_View = matrix;
        break;
    default:
        LogOnce("SetTransform " + std::to_string(which), "unknown transform");
        return;
    }
    ApplyTransforms();
}

void CGLRenderer::ApplyTransforms() {
    m_Device->pipeline.SetTransforms(m_World, m_View, m_Projection);
}

bool CGLRenderer::BeginScene() {
    if (!m_Ready || plat::IsMinimized(m_Window) || !MakeCurrent()) {
        return false;
    }
    // Draws still batched belong to what was asked for earlier and go out before the target is
    // bound anew.
    m_Device->pipeline.Flush();
    m_Device->target.BindForDrawing();
    // A draw that uses a stage its frame has not set draws untextured:
    // with the texture the frame before set last, a frame would show what
    // the view of the frame before happened to draw, and the first frame
    // after the camera moved would differ from the second.
    m_Stages.fill(nullptr);
    return true;
}

void CGLRenderer::Present(const Rect* source, const Rect* destination) {
    if (!m_Ready || !MakeCurrent()) {
        return;
    }
    const plat::SIZE window = plat::DrawableSize(m_Window);
    // Only the source is cut: in a target of 800 x 600, a source from (-10, 0) to (900, 600)
    // becomes (0, 0) to (800, 600). The destination is used as given.
    const Rect from =
        Within(source != nullptr ? *source : WholeOf(m_Width, m_Height), m_Width, m_Height);
    const Rect to = destination != nullptr ? *destination : WholeOf(window.cx, window.cy);
    // A frame ends here: the next one starts with a clear. The frame before
    // is shown as this one's draws go out (it has had the making and the
    // search of this one to be drawn); this one is drawn by the driver's
    // threads while the program makes the next.
    m_Device->pipeline.Flush(true);
    // Returns at once if the flush has already shown the frame through the callback set in the
    // constructor; otherwise, as after a flush without draws, it is shown here.
    ShowHeldBack();
    // Starts the driver on this frame without waiting for it to finish.
    m_Device->gl.Flush();
    // The window's size is noted too, so that ShowHeldBack can tell whether it has changed in the
    // meantime.
    m_HeldBack = HeldBack{from, to, window.cx, window.cy};
    ++m_FramesHeldBack;
    // If the program is about to wait and no further drawing comes, this callback brings the frame
    // to the window.
    plat::ShowBeforeWaiting(&CGLRenderer::ShowHeldBackBeforeWaiting, this);
}

void CGLRenderer::ShowHeldBack(bool targetCleared) {
    if (!m_HeldBack) {
        return;
    }
    const HeldBack frame = *m_HeldBack;
    // Dropped before anything else happens, so that a nested call finds no frame and returns. The
    // local copy keeps what is needed below.
    DropHeldBack();
    // Done before the size check, so the target is told about the coming draws even when the frame
    // itself is then skipped.
    targetCleared ? m_Device->target.Turn() : m_Device->target.Keep();
    const plat::SIZE window = plat::DrawableSize(m_Window);
    // Into a window of another size the frame would come out stretched.
    if (window.cx != frame.windowWidth || window.cy != frame.windowHeight ||
        plat::IsMinimized(m_Window)) {
        return;
    }
    m_Device->target.Show(frame.source, frame.destination, window.cy);
    plat::SwapBuffers(m_Window);
}

// Keeps frame and callback in step: the callback is taken back exactly when a held frame is given
// up.
void CGLRenderer::DropHeldBack() {
    if (m_HeldBack) {
        m_HeldBack.reset();
        plat::ShowBeforeWaiting(nullptr, this);
    }
}

// Plain function for the platform's callback; the pointer is the renderer given to
// ShowBeforeWaiting. A frame that cannot get its context is dropped, so it is not tried again at
// each wait.
void CGLRenderer::ShowHeldBackBeforeWaiting(void* renderer) {
    auto* self = static_cast<CGLRenderer*>(renderer);
    if (!self->m_HeldBack) {
        return;
    }
    if (self->m_Ready && self->MakeCurrent()) {
        self->ShowHeldBack();
    } else {
        self->DropHeldBack();
    }
}

bool CGLRenderer::ToggleFullscreen() {
    if (m_Window == nullptr) {
        LogOnce("ToggleFullscreen", "without a window");
        return false;
    }
    return plat::SetFullscreen(m_Window, !plat::IsFullscreen(m_Window));
}

bool CGLRenderer::IsWindowed() const {
    return m_Window == nullptr || !plat::IsFullscreen(m_Window);
}

// Two ids belong to the lighting, the others to the render states. The light state takes its
// argument from `stage` and ignores `value`.
void CGLRenderer::SetState(int id, uint32_t value, int stage) {
    if (id == kAmbientState) {
        m_Lighting.SetAmbient(value);
    } else if (id == kLightState) {
        m_Lighting.Enable(stage);
    } else if (!m_States.Set(id, value, stage)) {
        LogOnce("SetState " + std::to_string(id), "unknown state");
    }
}

void CGLRenderer::SetRenderMode(int mode) {
    if (!m_States.SetMode(mode)) {
        LogOnce("SetRenderMode " + std::to_string(mode), "unknown mode");
    }
}

void CGLRenderer::SetViewport(const Viewport& viewport) {
    // Stored even without a device, as GetPickRay computes from it. Init later replaces it with
    // the whole target.
    m_Viewport = viewport;
    if (m_Ready) {
        m_Device->pipeline.SetViewport(viewport);
    }
}

void CGLRenderer::SetLight(int index, const tLight& light) {
    if (!m_Lighting.SetLight(index, light)) {
        LogToViewer("CGLRenderer::SetLight ignored light %d of type %d", index,
                    static_cast<int>(light.type));
    }
}

void CGLRenderer::Clear(int colour, int depth) {
    if (!Drawing("Clear")) {
        return;
    }
    m_Device->pipeline.Clear(colour != 0, depth != 0);
}

void CGLRenderer::GetPickRay(int x, int y, vector3& start, vector3& end, float /*length*/) {
    ComputePickRay(x, y, m_Viewport, m_World, m_View, m_Projection, start, end);
}

std::vector<uint32_t> CGLRenderer::ReadFrame() {
    if (!m_Ready || !MakeCurrent()) {
        return {};
    }
    // The order matters: batched draws have to be in the target before it is read, and the frame
    // held back leaves it first.
    m_Device->pipeline.Flush();
    ShowHeldBack();
    return m_Device->target.ReadFinished();
}

bool CGLRenderer::SaveScreenshot(const char* path) {
    VQ::Graphic::CAbstractFormat* tga = TgaPlugin(m_ImageLoader);
    if (tga == nullptr || path == nullptr) {
        LogToViewer("CGLRenderer::SaveScreenshot no TGA Image plug-in");
        return false;
    }
    const std::vector<uint32_t> frame = ReadFrame();
    VQ::Graphic::ImageData image;
    // An empty frame means that there was no device or context. Otherwise its pixels are indexed
    // row by row with `m_Width` below.
    if (frame.empty() || !image.CreateData(m_Width, m_Height, VQ::Graphic::ImageData::IF_R8G8B8)) {
        LogToViewer("CGLRenderer::SaveScreenshot no frame");
        return false;
    }
    for (int y = 0; y < m_Height; ++y) {
        uint8_t* row = image.RowData(y);
        for (int x = 0; x < m_Width; ++x) {
            const uint32_t pixel = frame[static_cast<size_t>(y) * m_Width + x];
            // The lowest byte goes first: 0xFF336699 is stored as 0x99, 0x66, 0x33, and the alpha
            // is lost.
            row[x * 3] = static_cast<uint8_t>(pixel);
            row[x * 3 + 1] = static_cast<uint8_t>(pixel >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(pixel >> 16);
        }
    }
    if (!tga->Save(path, &image, nullptr)) {
        LogToViewer("CGLRenderer::SaveScreenshot %s not written", path);
        return false;
    }
    return true;
}

uint64_t CGLRenderer::DrawCalls() const { return m_Device->pipeline.DrawCalls(); }
uint64_t CGLRenderer::FlushesAhead() const { return m_Device->pipeline.FlushesAhead(); }
uint64_t CGLRenderer::FramesCopied() const { return m_Device->target.Copies(); }

// Draws already batched go out under the old setting, so a switch takes effect between two draws.
// Without a context the setting is still stored for later. SetHiddenSearch and SetDrawCensus
// follow the same pattern.
void CGLRenderer::SetJoinDraws(bool on) {
    if (m_Ready && MakeCurrent()) {
        m_Device->pipeline.Flush();
    }
    m_Device->pipeline.SetJoining(on);
}

void CGLRenderer::SetHiddenSearch(HiddenSearch search) {
    if (m_Ready && MakeCurrent()) {
        m_Device->pipeline.Flush();
    }
    m_Device->pipeline.SetHiddenSearch(search);
}

uint64_t CGLRenderer::SearchNanoseconds() const { return m_Device->pipeline.SearchNanoseconds(); }

void CGLRenderer::SetDrawCensus(bool on) {
    if (m_Ready && MakeCurrent()) {
        m_Device->pipeline.Flush();
    }
    m_Device->pipeline.SetCensus(on);
}

bool CGLRenderer::LastDrawCensus(DrawCensus& census) const {
    return m_Device->pipeline.Census(census);
}

void CGLRenderer::ReplayShownDraws() {
    if (m_Ready && MakeCurrent()) {
        m_Device->pipeline.ReplayShown();
    }
}

bool CGLRenderer::MakeCurrent() const { return plat::GLContext(m_Window); }

bool CGLRenderer::Drawing(const char* operation) {
    if (!m_Ready) {
        LogOnce(operation, "without a device");
    }
    return m_Ready;
}

void CGLRenderer::LogOnce(const std::string& operation, const char* cause) {
    // The set remembers operation and cause together. An id that is part of the operation gets its
    // own line: state 998 and state 999 are each logged once, however often they are set. Init
    // empties the set.
    if (m_Logged.insert(operation + cause).second) {
        LogToViewer("CGLRenderer::%s %s", operation.c_str(), cause);
    }
}

} // namespace Brakko
