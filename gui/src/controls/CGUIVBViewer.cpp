/*
 * Draws a vertex buffer in a control's client area, seen through m_Orientation and turned by a
 * spin that grows with time. Update advances the spin angles, WorldMatrix makes a matrix of them,
 * and DisplayOnPage hands texture, render mode and the three transforms to the renderer before it
 * draws. Nothing appears until SetModel has supplied a buffer. The perspective is made for the
 * whole client area and then corrected for the renderer's viewport, so a partly covered control
 * shows a cut-off picture and not a squeezed one.
 */
#include "gui/CGUIVBViewer.h"

#include "frame/BRenderer.h"
#include "math3d/Viewport.h"

namespace {

enum Transform { kWorld = 0, kProjection = 1, kView = 2 };

// Maps the clip space of the whole area (x, y, w, h) onto the viewport's.
matrix4 ViewportCorrection(int32_t x, int32_t y, int32_t width, int32_t height,
                           const Viewport& viewport) {
    matrix4 correction;
    correction.setIdentity();
    const auto vx = static_cast<float>(viewport.x);
    const auto vy = static_cast<float>(viewport.y);
    const auto vw = static_cast<float>(viewport.width);
    const auto vh = static_cast<float>(viewport.height);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // An empty viewport would divide by zero below, and equal rectangles need no correction; both
    // get the identity.
    if (viewport.width == 0 || viewport.height == 0 ||
        (vx == static_cast<float>(x) && vy == static_cast<float>(y) && vw == w && vh == h)) {
        return correction;
    }
    correction.m[0] = w / vw;
    correction.m[5] = h / vh;
    // An area at x 0, 200 wide, in a viewport at x 100, 100 wide, gives a scale of 2 and a shift
    // of (2 * -100 + 200 - 100) / 100 = -1: the area's centre, clip x 0, lands on the viewport's
    // left edge.
    correction.m[12] = (2.0f * (static_cast<float>(x) - vx) + w - vw) / vw;
    // Negated because screen y grows downwards and clip y upwards.
    correction.m[13] = -(2.0f * (static_cast<float>(y) - vy) + h - vh) / vh;
    return correction;
}

} // namespace

CGUIVBViewer::CGUIVBViewer(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : CGUIScreen(x, y, width, height, id) {
    m_ModelMatrix.setIdentity();
}

CGUIVBViewer::~CGUIVBViewer() = default;

VQ::ICloneAble* CGUIVBViewer::Clone() const {
    auto* copy = new CGUIVBViewer(*this);
    copy->SetName("VBViewer");
    return copy;
}

void CGUIVBViewer::Update(float elapsed) {
    CGUIScreen::Update(elapsed);
    m_SpinAngles += m_SpinRate * elapsed;
}

void CGUIVBViewer::SetModel(Brakko::BVertexBuffer* buffer, BTexture* texture) {
    m_pVertexBuffer = buffer;
    m_pTexture = texture;
}

matrix4 CGUIVBViewer::WorldMatrix() const {
    matrix4 x;
    matrix4 y;
    matrix4 z;
    x.setRotationAxis(vector3(1.0f, 0.0f, 0.0f), m_SpinAngles.x);
    y.setRotationAxis(vector3(0.0f, 1.0f, 0.0f), m_SpinAngles.y);
    z.setRotationAxis(vector3(0.0f, 0.0f, 1.0f), m_SpinAngles.z);
    // The model matrix stands first, so the model's own placement is applied before the spin about
    // x, y and z.
    return m_ModelMatrix * (x * y * z);
}

matrix4 CGUIVBViewer::ProjectionMatrix(int32_t x, int32_t y, int32_t width, int32_t height,
                                       const Viewport& viewport) {
    matrix4 perspective;
    perspective.setPerspectiveFov(
        kFieldOfView, static_cast<float>(width) / static_cast<float>(height), kNear, kFar);
    // The correction works on clip space, so it has to follow the perspective.
    return perspective * ViewportCorrection(x, y, width, height, viewport);
}

// (x, y) is the client origin on the screen; the viewport covers the
// visible part of the client area.
void CGUIVBViewer::DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) {
    const int32_t width = m_ClientRect.Width();
    const int32_t height = m_ClientRect.Height();
    // The size test also keeps a height of 0 out of the division in ProjectionMatrix.
    if (m_pVertexBuffer == nullptr || renderer == nullptr || width <= 0 || height <= 0) {
        return;
    }
    Viewport viewport;
    renderer->GetViewport(viewport);
    matrix4 view;
    renderer->SetTexture(0, m_pTexture);
    renderer->SetRenderMode(1);
    renderer->SetTransform(kWorld, WorldMatrix());
    renderer->SetTransform(kProjection, ProjectionMatrix(x, y, width, height, viewport));
    renderer->SetTransform(kView, m_Orientation.GetViewMatrix(view));
    renderer->DrawVertexBuffer(m_pVertexBuffer, 0, 0);
}
