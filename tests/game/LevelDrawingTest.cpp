/*
 * Checks what a level draws by comparing the text lines kept by a recording renderer with lines
 * put together from the loaded tile sections. A test builds a small level, draws one cell, its
 * overlay or the whole level, and then reads the calls back in order. World matrices are cut out
 * of those lines and looked at separately. The recorded calls pile up in one list, so a test that
 * draws several times has to clear it between passes.
 */
#include "DrawingFixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Counts lines that begin with DrawQuad(, so state changes and boxes do not add to the total.
int Quads(const Lines& lines) {
    int n = 0;
    for (const std::string& line : lines) {
        n += line.rfind("DrawQuad(", 0) == 0 ? 1 : 0;
    }
    return n;
}

// Exact comparison is enough although the matrix went through text, because the zeros and ones of
// an identity are read back without rounding.
bool IsIdentity(const matrix4& m) {
    matrix4 identity;
    identity.setIdentity();
    for (int i = 0; i < 16; ++i) {
        if (m.m[i] != identity.m[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST_F(DrawingTest, ACellDrawsItsFiveFacesInTableOrderWithTheirCorners) {
    level.Create(4, 3, 2, "");
    // Five different face values, so the section in each quad tells which face it came from: 0 is
    // the floor, 1 the wall at y = 2, 4 the wall at x = 4, 7 the wall at y = 3 and 15 the wall at
    // x = 3.
    level.SetTile(3, 2, 1, tLevelTile(0, 1, 4, 7, 15));

    level.DrawTile(&renderer, 3, 2, 1);

    const Lines expected = {
        Quad("[3 2 1], [4 2 1], [3 3 1], [4 3 1]", SectionOf(0)),
        Quad("[4 2 1], [3 2 1], [4 2 0], [3 2 0]", SectionOf(1)),
        Quad("[4 3 1], [4 2 1], [4 3 0], [4 2 0]", SectionOf(4)),
        Quad("[3 3 1], [4 3 1], [3 3 0], [4 3 0]", SectionOf(7)),
        Quad("[3 2 1], [3 3 1], [3 2 0], [3 3 0]", SectionOf(15)),
    };
    EXPECT_EQ(Calls(), expected);
}

TEST_F(DrawingTest, OnlyFaceValuesNamingALoadedSectionAreDrawn) {
    struct Case {
        const char* what;
        int32_t floor;
        int32_t walls;
        size_t sections;
        int tileQuads;
        int overlayQuads;
    };
    // A face value is an index into the sections held at that moment. Value 16 is drawn with 17
    // sections but not with 16, and the overlay's section 2 is missing when 2 are held. Value 2 is
    // left to the overlay on a floor, but drawn at once on a wall.
    const Case cases[] = {
        {"plain floor and walls", 0, 16, 17, 5, 0},
        {"see-through floor waits for the overlay", 2, -1, 17, 0, 1},
        {"see-through value on walls is a wall look", -1, 2, 17, 4, 0},
        {"face 17", 17, 17, 17, 0, 0},
        {"face 100", 100, 100, 17, 0, 0},
        {"face -5", -5, -5, 17, 0, 0},
        {"the bound is the sections held, not the table", 16, 16, 16, 0, 0},
        {"no sections before the assets load", 0, 0, 0, 0, 0},
        {"overlay without its section", 2, -1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseSections(c.sections);
        level.Create(1, 1, 1, "");
        level.SetTile(0, 0, 0, tLevelTile(c.floor, c.walls, c.walls, c.walls, c.walls));

        // Cleared before each pass, so the quads of the tile and of its overlay are counted apart.
        Forget();
        level.DrawTile(&renderer, 0, 0, 0);
        EXPECT_EQ(Quads(Calls()), c.tileQuads);

        Forget();
        level.DrawTileOverlay(&renderer, 0, 0, 0);
        EXPECT_EQ(Quads(Calls()), c.overlayQuads);
    }
}

TEST_F(DrawingTest, DrawRunsCellsThenUnitsThenTheTranslucentOverlays) {
    // The see-through floor is in the cell that is walked first, so its quad coming last shows
    // that overlays wait for their own pass after the units.
    level.Create(2, 1, 1, "");
    level.GetTile(0, 0, 0).Floor = 2;
    level.GetTile(1, 0, 0).Floor = 0;
    Place(6, {1, 0, 1});

    level.Draw(&renderer);

    const Lines expected = {
        "SetRenderMode(1)",
        Quad("[1 0 0], [2 0 0], [1 1 0], [2 1 0]", SectionOf(0)),
        "SetRenderMode(1)",
        "SetTexture(0, null)",
        "SetTransform(0)",
        "DrawBox([-0.4 -0.1 0.3], [0.8 0.2 0.2], ffffff30)",
        "SetRenderMode(4)",
        "SetTransform(0)",
        Quad("[0 0 -0.2], [1 0 -0.2], [0 1 -0.2], [1 1 -0.2]", SectionOf(2), "80ffffff"),
        "SetRenderMode(1)",
    };
    EXPECT_EQ(Calls(), expected);
    const std::vector<matrix4> worlds = Worlds();
    ASSERT_EQ(worlds.size(), 2u);
    // The unit's box is given around its own origin and needs a matrix to place it. The overlay's
    // corners are already level coordinates, so the world matrix must be back to identity before
    // they are drawn.
    EXPECT_FALSE(IsIdentity(worlds[0]));
    EXPECT_TRUE(IsIdentity(worlds[1]));
}

TEST_F(DrawingTest, CellsAreWalkedXThenYThenZInBothPasses) {
    struct Case {
        int32_t floor;
        const char* heights[2];
    };
    // Corner heights for z = 0 and z = 1: a plain floor lies at z, an overlay 0.2 below it.
    const Case cases[] = {{0, {"0", "1"}}, {2, {"-0.2", "0.8"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        level.Create(2, 2, 2, "");
        Lines expected;
        for (int x = 0; x < 2; ++x) {
            for (int y = 0; y < 2; ++y) {
                for (int z = 0; z < 2; ++z) {
                    level.GetTile(x, y, z).Floor = c.floor;
                    char corner[32];
                    std::snprintf(corner, sizeof corner, "[%d %d %s]", x, y, c.heights[z]);
                    expected.push_back(corner);
                }
            }
        }
        Forget();
        level.Draw(&renderer);

        Lines firstCorners;
        for (const std::string& line : Calls()) {
            if (line.rfind("DrawQuad(", 0) == 0) {
                // Takes the first corner with its brackets. "DrawQuad(" is 9 characters long, so
                // in "DrawQuad([0 0 0], ..." the first ']' is at 15 and 15 - 8 = 7 characters give
                // "[0 0 0]".
                firstCorners.push_back(line.substr(9, line.find(']') - 8));
            }
        }
        EXPECT_EQ(firstCorners, expected);
    }
}

TEST_F(DrawingTest, NothingIsDrawnWithoutARenderer) {
    LayFloor();
    for (int type = 1; type <= 13; ++type) {
        Place(type, {type, 1, 1});
    }
    level.Draw(nullptr);
    // The units are also rendered directly, so each type's Render meets the null renderer even if
    // Draw returns before it gets to them.
    for (CUnit* unit : level.m_Units) {
        unit->Render(nullptr);
    }
    EXPECT_TRUE(control.calls.empty());
}
