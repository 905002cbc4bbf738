/*
 * Keeps the render states and turns them into the settings a draw uses. The mode gives the base
 * settings, a blend override may replace their blending, and the depth switch is added last. Set
 * and SetMode both rebuild the kept scene settings, while For2D works its own out on each call.
 * SetMode drops the override, so an override has to be set after the mode.
 */
#include "renderer/CRenderStates.h"

namespace Brakko {
namespace {

constexpr uint32_t kNearestFilter = 26;
constexpr uint32_t kAdditive = 6;

// The factor codes the GUI's blend states use; others leave it as it was.
bool FactorOf(uint32_t value, BlendFactor& factor) {
    switch (value) {
    case 1:
        factor = BlendFactor::Zero;
        return true;
    case 2:
        factor = BlendFactor::One;
        return true;
    case 4:
        factor = BlendFactor::SourceAlpha;
        return true;
    case 5:
        factor = BlendFactor::InverseSourceAlpha;
        return true;
    default:
        return false;
    }
}

TextureFilter FilterOf(uint32_t value) {
    return value == kNearestFilter ? TextureFilter::Nearest : TextureFilter::Linear;
}

} // namespace

bool CRenderStates::Set(int id, uint32_t value, int stage) {
    const bool kept = Apply(id, value, stage);
    m_Scene = SceneSettings();
    return kept;
}

bool CRenderStates::Apply(int id, uint32_t value, int stage) {
    switch (id) {
    case kLighting:
        // Reversed, as is depth below: 0 switches it on and anything else off.
        m_Lighting = value == 0;
        return true;
    case kDepth:
        m_Depth = value == 0;
        return true;
    case kBlendOverride:
        // Any value but 1 selects the separately set source and destination factors.
        m_Override = value == 1 ? Override::Opaque : Override::Blended;
        return true;
    case kSourceBlend:
        FactorOf(value, m_Source);
        return true;
    case kDestinationBlend:
        FactorOf(value, m_Destination);
        return true;
    case kTranslucentBlend:
        m_Translucent = value == kAdditive ? BlendFactor::One : BlendFactor::InverseSourceAlpha;
        return true;
    case kMagnification:
    case kMinification:
        // A bad stage is ignored but still answers true, as the result only tells whether the id
        // is known.
        if (ValidStage(stage)) {
            (id == kMagnification ? m_Magnification : m_Minification)[stage] = FilterOf(value);
        }
        return true;
    default:
        return false;
    }
}

bool CRenderStates::SetMode(int mode) {
    if (mode < 1 || mode > 6) {
        return false;
    }
    m_Mode = mode;
    m_Override = Override::None;
    m_Scene = SceneSettings();
    return true;
}

DrawSettings CRenderStates::ForMode() const {
    DrawSettings s;
    s.textured = m_Mode != 2;
    s.blend = m_Mode >= 3;
    if (s.blend) {
        s.source = BlendFactor::SourceAlpha;
        const bool translucent = m_Mode == 4 || m_Mode == 5;
        // Modes 4 and 5 follow the translucent state, which can make them additive; modes 3 and 6
        // use the inverse source alpha.
        s.destination = translucent ? m_Translucent : BlendFactor::InverseSourceAlpha;
    }
    s.alphaTest = m_Mode == 1 || m_Mode == 6 ? AlphaTest::BelowHalf
                  : m_Mode == 3              ? AlphaTest::Transparent
                                             : AlphaTest::None;
    s.depthWrite = m_Mode == 1 || m_Mode == 2 || m_Mode == 6;
    s.lit = (m_Mode == 1 || m_Mode == 4) && m_Lighting;
    // The override touches blending only. Mode 1 with a blended override still tests alpha, writes
    // depth and may be lit.
    if (m_Override == Override::Opaque) {
        s.blend = false;
    } else if (m_Override == Override::Blended) {
        s.blend = true;
        s.source = m_Source;
        s.destination = m_Destination;
    }
    return s;
}

DrawSettings CRenderStates::SceneSettings() const {
    DrawSettings s = ForMode();
    s.depthTest = m_Depth;
    // Switching depth off stops the writes too, even in modes 1, 2 and 6, which otherwise write.
    s.depthWrite = s.depthWrite && m_Depth;
    return s;
}

DrawSettings CRenderStates::For2D() const {
    DrawSettings s = ForMode();
    // Flat draws keep the mode's texture, blending and alpha test but ignore depth and light,
    // whatever the states say.
    s.depthTest = false;
    s.depthWrite = false;
    s.lit = false;
    return s;
}

} // namespace Brakko
