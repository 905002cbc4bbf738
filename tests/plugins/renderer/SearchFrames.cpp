/*
 * Draws one scene several times through a single renderer and compares the frames pixel by pixel.
 * The constructor brings up window, renderer, states, assets and lights in that order; Compare
 * then runs Frame once per search setting, and once more for the census if pixels differ. The
 * level drawn by Play belongs to the CGameData singleton, so it is shared beyond one SearchFrames.
 */
#include "SearchFrames.h"

#include "foundation/Environment.h"
#include "game/CGameData.h"
#include "game/CLevel.h"
#include "game/SceneLights.h"
#include "grafik/ImageFormatManager.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

namespace quarnel::test {
namespace {

// The states and the material the program sets before its first frame.
void FirstStates(Brakko::CGLRenderer& renderer) {
    renderer.SetState(22, 26, 0);
    renderer.SetState(23, 26, 0);
    tMaterial material;
    material.words[1] = 0xFF808080;
    renderer.SetMaterial(material);
}

// The static keeps the address given to Init valid after the call, and the loader is registered
// only if absent.
VQ::Service::Environment& Services() {
    static VQ::Service::Environment services;
    if (services.GetService("ImageLoader") == nullptr) {
        services.SetService("ImageLoader", VQ::Graphic::ImageFormatManager::Instance());
    }
    return services;
}

} // namespace

std::string Describe(const FrameComparison& c) {
    std::ostringstream out;
    out << c.differing << " pixels differ from the reference (" << c.where << "), " << c.ties
        << " ties; " << c.census.made << " draws made, " << c.census.sent << " sent, "
        << c.census.shown << " shown";
    return out.str();
}

SearchFrames::SearchFrames(int width, int height) : m_Window(width, height) {
    // Init runs only with a window handle, as && stops at the first failure.
    m_Ready = m_Window.Handle() != nullptr &&
              m_Renderer.Init(width, height, 16, m_Window.Handle(), 0, &Services());
    if (!m_Ready) {
        return;
    }
    FirstStates(m_Renderer);
    m_Ready = CGameData::Instance().LoadAssets(&m_Renderer);
    SetSceneLights(m_Renderer);
}

SearchFrames::~SearchFrames() {
    // The level outlives this object, so it is emptied here, while the renderer is still up.
    Level().Clear();
    m_Renderer.Release();
}

CLevel& SearchFrames::Level() { return CGameData::Instance().m_Level; }

Picture SearchFrames::Frame(HiddenSearch search, const SceneDraw& draw) {
    m_Renderer.SetHiddenSearch(search);
    EXPECT_TRUE(m_Renderer.BeginScene());
    m_Renderer.Clear(1, 1);
    draw(m_Renderer);
    m_Renderer.EndScene();
    m_Renderer.Present(nullptr, nullptr);
    return Picture{m_Renderer.Width(), m_Renderer.Height(), m_Renderer.ReadFrame()};
}

FrameComparison SearchFrames::Compare(const SceneDraw& draw, HiddenSearch search) {
    FrameComparison comparison;
    const Picture searched = Frame(search, draw);
    Picture reference = Frame(HiddenSearch::None, draw);
    const Picture reversed = Frame(HiddenSearch::NoneReversed, draw);
    m_Renderer.SetHiddenSearch(HiddenSearch::WherePays);
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            const uint32_t shown = reference.At(x, y);
            // Ties are tested first: if the two unsearched frames disagree, the pixel never counts
            // as differing, whatever the search drew.
            if (shown != reversed.At(x, y)) {
                ++comparison.ties;
            } else if (searched.At(x, y) != shown && ++comparison.differing <= 8) {
                // The condition counts every differing pixel but lets only the first eight in:
                // with 20, differing ends at 20 and eight are listed.
                std::ostringstream pixel;
                pixel << x << "," << y << ": " << std::hex << searched.At(x, y) << " / " << shown
                      << "; ";
                comparison.where += pixel.str();
            }
        }
    }
    if (comparison.differing > 0) {
        // Taking the census draws every draw again: only where it tells
        // something.
        m_Renderer.SetDrawCensus(true);
        Frame(search, draw);
        m_Renderer.LastDrawCensus(comparison.census);
        m_Renderer.SetDrawCensus(false);
    }
    // Moved last, since the loop above still reads it.
    comparison.reference = std::move(reference);
    return comparison;
}

SceneDraw SearchFrames::Play(const CameraPlace& place) {
    // Holds a copy of the place but a pointer to this object, which must outlive the draw. Setting
    // the camera on each call gives every compared frame the same view.
    return [this, place](Brakko::CGLRenderer& renderer) {
        m_Play.m_Camera.Set(place.eye, place.at, place.up);
        m_Play.Render(&renderer);
    };
}

} // namespace quarnel::test
