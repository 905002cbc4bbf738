#pragma once

// Frames drawn twice and more by the GL renderer on a target of any size,
// with the game's assets, lights and first states as the program sets them
// up: once with the search for hidden draws, once with none (every draw
// sent in the order made, the reference), and once with none and every
// run of opaque draws sent last first. Where the last two differ, two
// draws meet at exactly one depth and only their order decides: such
// ties are counted and held apart; everywhere else the search's frame
// must be the reference's.

#include "Golden.h"
#include "RandomScenes.h"

#include "game/CGSGame.h"
#include "renderer/CGLRenderer.h"
#include "renderer/RendererCounts.h"
#include "support/TestWindow.h"

#include <functional>
#include <string>

class CLevel;

namespace quarnel::test {

using Brakko::HiddenSearch;
using SceneDraw = std::function<void(Brakko::CGLRenderer& renderer)>;

struct FrameComparison {
    // Pixels where the search's frame is not the reference's, ties apart,
    // and the first few of them as "x,y: search / reference".
    size_t differing = 0;
    std::string where;
    size_t ties = 0;
    // Of a search's frame that differs: its draws made, sent and shown.
    Brakko::DrawCensus census;
    Picture reference;
};

std::string Describe(const FrameComparison& comparison);

class SearchFrames {
public:
    SearchFrames(int width, int height);
    ~SearchFrames();
    SearchFrames(const SearchFrames&) = delete;
    SearchFrames& operator=(const SearchFrames&) = delete;

    // False when the window, the renderer or the assets did not come.
    bool Ready() const { return m_Ready; }
    Brakko::CGLRenderer& Renderer() { return m_Renderer; }
    // The game data's level, which the play state draws.
    CLevel& Level();

    // One whole frame: a clear, the draw, the present.
    Picture Frame(HiddenSearch search, const SceneDraw& draw);
    // The search's frame held against the reference's.
    FrameComparison Compare(const SceneDraw& draw, HiddenSearch search = HiddenSearch::PerPixel);

    // What the play state draws of the level with its camera at the place.
    SceneDraw Play(const CameraPlace& place);

private:
    TestWindow m_Window;
    Brakko::CGLRenderer m_Renderer;
    CGSGame m_Play;
    bool m_Ready = false;
};

} // namespace quarnel::test
