/*
 * Pins down the flat cell array behind the level grid: its memory order, what reads and writes
 * outside it do, and how Create and Resize treat sizes that are empty, negative or too big. Cells
 * are filled with tiles made from their own coordinates, so a cell that ends up in the wrong place
 * compares unequal. Tests that expect no change copy the cells' bytes first and compare them
 * afterwards. Wrapping is turned on through a small derived grid.
 */
#include "game/TileLayer3D.h"
#include "game/tLevelTile.h"

#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Grid = VQ::Gamebase::TileLayer3D<tLevelTile>;

// A tile that tells its own cell apart from every other.
tLevelTile Marked(int x, int y, int z) { return tLevelTile(x, y, z, 7, 8); }

void MarkEveryCell(Grid& grid) {
    for (int z = 0; z < grid.Depth(); ++z) {
        for (int y = 0; y < grid.Height(); ++y) {
            for (int x = 0; x < grid.Width(); ++x) {
                grid.SetTile(x, y, z, Marked(x, y, z));
            }
        }
    }
}

// Copies the raw cell memory, so the result stays valid for comparison after the grid has been
// changed.
std::string Bytes(const Grid& grid) {
    return std::string(reinterpret_cast<const char*>(grid.Data()), grid.DataSize());
}

struct GridTest : ::testing::Test {
    GridTest() { grid.Create(20, 20, 4, ""); }
    Grid grid;
};

TEST_F(GridTest, CellsLieXFirstThenYThenZ) {
    // The 24 is the size of one tile in bytes, so 1600 cells take 38400 bytes.
    EXPECT_EQ(grid.DataSize(), 20u * 20u * 4u * 24u);
    grid.SetTile(3, 2, 1, Marked(3, 2, 1));
    // The index is x + y * width + z * width * height, here 3 + 2 * 20 + 1 * 400 = 443.
    EXPECT_EQ(grid.Data()[443], Marked(3, 2, 1));
    EXPECT_EQ(&grid.GetTile(3, 2, 1), grid.Data() + 443);
}

TEST_F(GridTest, ReadsOutsideGiveTheWritableDefaultTileAndWritesOutsideChangeNothing) {
    MarkEveryCell(grid);
    const std::string before = Bytes(grid);
    tLevelTile& outside = grid.GetTile(20, 0, 0);
    EXPECT_EQ(outside, tLevelTile());
    // Comparing addresses shows that reads outside share one tile object instead of getting
    // copies.
    EXPECT_EQ(&grid.GetTile(0, 0, -1), &outside);
    // One coordinate at a time is just past its end or just below zero, so a missing bound on a
    // single axis shows up.
    for (const auto& [x, y, z] : std::vector<std::array<int, 3>>{
             {20, 0, 0}, {0, 20, 0}, {0, 0, 4}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}) {
        grid.SetTile(x, y, z, tLevelTile(1, 1, 1, 1, 1));
    }
    EXPECT_EQ(Bytes(grid), before);
    EXPECT_EQ(outside, tLevelTile());

    // The shared tile is writable, so this change is seen by a later read at another outside
    // position. It comes last because the checks above need the tile's default value.
    outside.Floor = 9;
    EXPECT_EQ(grid.GetTile(-5, -5, -5).Floor, 9);
}

TEST_F(GridTest, ResizeToNothingOrToTheSameSizeChangesNothing) {
    MarkEveryCell(grid);
    const std::string before = Bytes(grid);
    // The address is compared as well as the bytes, since a Resize that reallocated and copied
    // would pass on the bytes alone.
    const tLevelTile* data = grid.Data();
    for (const auto& [w, h, d] :
         std::vector<std::array<int, 3>>{{0, 5, 5}, {5, 0, 5}, {5, 5, -1}, {20, 20, 4}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h << " x " << d);
        grid.Resize(w, h, d);
        EXPECT_EQ(grid.Data(), data);
        EXPECT_EQ((std::array{grid.Width(), grid.Height(), grid.Depth()}), (std::array{20, 20, 4}));
        EXPECT_EQ(Bytes(grid), before);
    }
}

TEST_F(GridTest, ResizeKeepsEveryOverlappingCellAtItsPlace) {
    struct Case {
        int width, height, depth;
    };
    // The cases grow one axis, shrink one axis and mix both. A new width also moves the kept cells
    // in memory: cell (0, 1, 0) goes from index 20 to 10 when the width is halved, so copying the
    // array as one block would fail here.
    for (const Case c : {Case{20, 20, 5}, Case{10, 20, 4}, Case{25, 3, 2}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.depth);
        Grid g;
        g.Create(20, 20, 4, "name");
        MarkEveryCell(g);
        g.Resize(c.width, c.height, c.depth);
        ASSERT_EQ(g.DataSize(), size_t(c.width) * c.height * c.depth * 24);
        for (int z = 0; z < c.depth; ++z) {
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    const bool old = x < 20 && y < 20 && z < 4;
                    ASSERT_EQ(g.GetTile(x, y, z), old ? Marked(x, y, z) : tLevelTile())
                        << x << "," << y << "," << z;
                }
            }
        }
    }
}

TEST(Grid, CreateAndResizeFillNewCellsWithTheDefaultTileSetBefore) {
    Grid grid;
    const tLevelTile plate(5, 1, 2, 3, 4);
    grid.SetDefaultTile(plate);
    grid.Create(3, 2, 2, "");
    // Create has filled 12 cells with the plate. Widening to 4 adds the column x = 3, at indices
    // 3, 7, 11 and 15, which must hold it too.
    grid.Resize(4, 2, 2);
    for (int i = 0; i < 4 * 2 * 2; ++i) {
        EXPECT_EQ(grid.Data()[i], plate) << i;
    }
}

TEST(Grid, SizesBeyondTheLimitsLeaveAnEmptyGridAndAreLogged) {
    struct Case {
        int width, height, depth;
    };
    // 4097 x 1 x 1 has few cells but one side that is too long. 65536 x 65536 x 2 is 2^33 cells,
    // which a 32-bit product would wrap to 0, so a limit checked on such a product would let it
    // through.
    for (const Case c : {Case{-1, -1, -1}, Case{65536, 65536, 2}, Case{4097, 1, 1},
                         Case{4096, 4096, 2}, Case{INT_MAX, INT_MAX, INT_MAX}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.depth);
        quarnel::test::ViewerLines log;
        Grid grid;
        // Starting with cells shows that a refused Create drops them, unlike a refused Resize,
        // which keeps the old grid.
        grid.Create(2, 2, 2, "");
        grid.Create(c.width, c.height, c.depth, "");
        EXPECT_EQ(grid.Width(), 0);
        EXPECT_EQ(grid.Height(), 0);
        EXPECT_EQ(grid.Depth(), 0);
        EXPECT_EQ(grid.Data(), nullptr);
        EXPECT_EQ(grid.DataSize(), 0u);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].rfind("TileLayer3D::Create Invalid size", 0), 0u);
    }
}

TEST(Grid, ResizeBeyondTheLimitsKeepsTheGridAndIsLogged) {
    quarnel::test::ViewerLines log;
    Grid grid;
    grid.Create(2, 2, 2, "");
    MarkEveryCell(grid);
    const std::string before = Bytes(grid);
    grid.Resize(65536, 65536, 2);
    EXPECT_EQ(grid.Width(), 2);
    EXPECT_EQ(Bytes(grid), before);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "TileLayer3D::Resize Invalid size 65536 x 65536 x 2\n");
}

TEST(Grid, AnEmptyExtentHasNoCellsAndReadsTheDefaultTile) {
    Grid grid;
    // A zero extent is accepted and the other extents are kept, but with no cells even (0, 0, 0)
    // counts as outside.
    grid.Create(5, 0, 3, "");
    EXPECT_EQ(grid.Width(), 5);
    EXPECT_EQ(grid.Depth(), 3);
    EXPECT_EQ(grid.Data(), nullptr);
    EXPECT_FALSE(grid.IsInside(0, 0, 0));
    grid.SetTile(0, 0, 0, tLevelTile(1, 1, 1, 1, 1));
    EXPECT_EQ(grid.GetTile(0, 0, 0), tLevelTile());
}

// Wrapping is never switched on by the game; it is reached only from here.
struct WrappingGrid : Grid {
    WrappingGrid() { m_Wrap = true; }
};

TEST(Grid, WrappingBringsEveryCoordinateIntoRange) {
    WrappingGrid grid;
    grid.Create(20, 20, 4, "");
    MarkEveryCell(grid);
    // The remainder must not be negative: -1 becomes 19, where the % operator alone would leave
    // -1.
    EXPECT_EQ(grid.GetTile(-1, 20, 5), Marked(19, 0, 1));
    // INT_MIN leaves -8 on division by 20, which wraps to 12. INT_MAX leaves 7, and INT_MIN is a
    // multiple of 4.
    EXPECT_EQ(grid.GetTile(INT_MIN, INT_MAX, INT_MIN), Marked(12, 7, 0));

    // A width of 0 leaves no range to wrap into, and a modulo by it would be undefined, so the
    // read has to give the default tile.
    grid.Create(0, 20, 4, "");
    EXPECT_EQ(grid.GetTile(-1, 0, 0), tLevelTile());
}

} // namespace
