#pragma once

// The render mode and the render states of the renderer, and what they make
// of one draw. Only the renderer's own values live here; what they mean in
// GL is the drawing code's business.

#include <array>
#include <bit>
#include <cstdint>

namespace Brakko {

enum class BlendFactor : uint8_t { Zero, One, SourceAlpha, InverseSourceAlpha };
// Which fragments are discarded by their alpha.
enum class AlphaTest : uint8_t { None, Transparent, BelowHalf };
enum class TextureFilter : uint8_t { Nearest, Linear };

// How one draw is made.
struct DrawSettings {
    // The draw may show a texture (its own or stage 0's).
    bool textured = false;
    bool blend = false;
    BlendFactor source = BlendFactor::One;
    BlendFactor destination = BlendFactor::Zero;
    AlphaTest alphaTest = AlphaTest::None;
    bool depthTest = false;
    bool depthWrite = false;
    bool lit = false;

    // Byte for byte: every draw is compared with the batches before it.
    bool operator==(const DrawSettings& other) const {
        return std::bit_cast<uint64_t>(*this) == std::bit_cast<uint64_t>(other);
    }
};
static_assert(sizeof(DrawSettings) == sizeof(uint64_t));

class CRenderStates {
public:
    // The render state ids these states keep.
    enum Id : int {
        kLighting = 0,
        kDepth = 2,
        kBlendOverride = 3,
        kSourceBlend = 5,
        kDestinationBlend = 6,
        kTranslucentBlend = 13,
        kMagnification = 22,
        kMinification = 23,
    };
    static constexpr int kStages = 8;

    // The states after Init: mode 1, lighting off, depth on, filters nearest.
    void Reset() { *this = CRenderStates(); }
    // False for an id kept elsewhere or nowhere.
    bool Set(int id, uint32_t value, int stage);
    // False, changing nothing, for a mode that does not exist. A mode ends a
    // blend override.
    bool SetMode(int mode);
    int Mode() const { return m_Mode; }

    // Kept while no state changes: every 3D draw asks.
    const DrawSettings& For3D() const { return m_Scene; }
    // Pixel-space drawing: never depth-tested, never lit.
    DrawSettings For2D() const;
    // Of a stage between 0 and kStages - 1; inline, as every draw asks.
    TextureFilter Magnification(int stage) const {
        return ValidStage(stage) ? m_Magnification[stage] : TextureFilter::Nearest;
    }
    TextureFilter Minification(int stage) const {
        return ValidStage(stage) ? m_Minification[stage] : TextureFilter::Nearest;
    }

private:
    enum class Override : uint8_t { None, Opaque, Blended };

    static bool ValidStage(int stage) { return stage >= 0 && stage < kStages; }

    DrawSettings ForMode() const;
    DrawSettings SceneSettings() const;
    bool Apply(int id, uint32_t value, int stage);

    int m_Mode = 1;
    bool m_Lighting = false;
    bool m_Depth = true;
    Override m_Override = Override::None;
    BlendFactor m_Source = BlendFactor::One;
    BlendFactor m_Destination = BlendFactor::Zero;
    BlendFactor m_Translucent = BlendFactor::InverseSourceAlpha;
    std::array<TextureFilter, kStages> m_Magnification{};
    std::array<TextureFilter, kStages> m_Minification{};
    DrawSettings m_Scene = SceneSettings();
};

} // namespace Brakko
