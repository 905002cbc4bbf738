#pragma once

// A screen that shows a renderer vertex buffer instead of a picture, seen
// through its own orientation as the camera, turning by its spin. The
// manager sets the viewport to the clipped client area before it draws; the
// viewer sets all three transforms itself, because the renderer keeps
// whatever the last drawer left.

#include "gui/CGUIScreen.h"
#include "math3d/BOrientation.h"
#include "math3d/matrix4.h"
#include "math3d/vector3.h"

struct BTexture;
struct Viewport;

namespace Brakko {
class BVertexBuffer;
}

class CGUIVBViewer : public CGUIScreen {
public:
    static constexpr float kFieldOfView = 60.0f;
    static constexpr float kNear = 0.1f;
    static constexpr float kFar = 100.0f;

    CGUIVBViewer(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    CGUIVBViewer(const CGUIVBViewer& other) = default;
    ~CGUIVBViewer() override;

    VQ::ICloneAble* Clone() const override;
    // The spin angles grow by the spin rate times the seconds.
    void Update(float elapsed) override;
    void DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) override;

    // The mesh to draw and the texture of stage 0 (null for none).
    void SetModel(Brakko::BVertexBuffer* buffer, BTexture* texture);
    BOrientation& GetOrientation() { return m_Orientation; }
    void SetTransform(const matrix4& matrix) { m_ModelMatrix = matrix; }

    Brakko::BVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }
    BTexture* GetTexture() const { return m_pTexture; }
    const matrix4& GetModelMatrix() const { return m_ModelMatrix; }
    const vector3& GetSpinRate() const { return m_SpinRate; }
    void SetSpinRate(const vector3& rate) { m_SpinRate = rate; }
    const vector3& GetSpinAngles() const { return m_SpinAngles; }

    // The model matrix, then the spin about x, y and z (radians).
    matrix4 WorldMatrix() const;
    // The perspective of the whole client area of w x h at (x, y) on the
    // screen, corrected so that it fills the viewport the way the whole
    // area would: a viewer cut by the screen shows its picture cut, not
    // squeezed into the part that is left.
    static matrix4 ProjectionMatrix(int32_t x, int32_t y, int32_t width, int32_t height,
                                    const Viewport& viewport);

private:
    Brakko::BVertexBuffer* m_pVertexBuffer = nullptr;
    BTexture* m_pTexture = nullptr;
    BOrientation m_Orientation;
    matrix4 m_ModelMatrix;
    vector3 m_SpinRate{0.0f, 0.0f, 2.0f};
    vector3 m_SpinAngles{0.0f, 0.0f, 0.0f};
};
