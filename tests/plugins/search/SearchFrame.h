#pragma once

// A frame of quads for the search, as the queue would hand it over: an
// opaque, depth-tested, depth-writing batch in a space that maps x and y
// to target pixels (y down) and z to window depth, or a space of its own,
// and any batches after it. Each quad carries its number in its colour,
// so that what the search keeps can be read back.

#include "search/PerPixelSearch.h"

#include <array>
#include <vector>

namespace SearchTest {

struct Point {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Corners top-left, top-right, bottom-left, bottom-right, as the renderer
// makes a quad.
using Corners = std::array<Point, 4>;

// A rectangle of the target at one depth.
Corners Rectangle(double left, double top, double right, double bottom, double depth);

// The space in which x and y are target pixels and z the window depth.
Brakko::SceneSpace PixelSpace(int width, int height);

class SearchFrame {
public:
    SearchFrame(int width, int height);
    SearchFrame(int width, int height, const Brakko::SceneSpace& space);

    // Adds a quad to the batch; its number, from 0. Textured, its texture
    // coordinates run from (u0, v0) at its top-left corner to (u1, v1).
    int Add(const Corners& corners);
    int Add(const Corners& corners, float u0, float v0, float u1, float v1);
    // From now on the batch is textured with the nearest filter and alpha
    // tested, its texels as the ones given (which must outlive the frame).
    void UseTexture(const Brakko::OpaqueTexels& texels);
    // The quads added from now on go in a batch of their own, blended or
    // opaque, depth-tested and depth-writing as the first.
    void NextBatch(bool blend);
    // The numbers of the quads the search keeps, in the order they go to
    // GL.
    std::vector<int> Kept();
    // After Kept: of the draws kept, how many go without the alpha test.
    size_t KeptWithoutAlphaTest() const { return m_AlphaFree / 6; }
    // After Kept: the search's count of its work.
    const Brakko::PerPixelSearch::Work& Work() const { return m_Work; }

private:
    int m_Width;
    int m_Height;
    std::vector<Brakko::DrawSpace> m_Spaces;
    std::vector<Brakko::Batch> m_Batches;
    int m_Quads = 0;
    const Brakko::OpaqueTexels* m_Texels = nullptr;
    size_t m_AlphaFree = 0;
    Brakko::PerPixelSearch::Work m_Work;
};

} // namespace SearchTest
