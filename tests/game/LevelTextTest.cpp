// The readable level format: what each line puts into the level, the
// refusals that name their line, the numbering of level files, and the
// generator program that turns them into level files.

#include "LevelFixture.h"

#include "leveltext/LevelText.h"

#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestFlags.h"

#include <algorithm>
#include <cstdlib>

namespace {

using quarnel::test::FileExists;
using quarnel::test::ReadFileBytes;
using quarnel::test::WriteFileBytes;

// Just enough around a line under test: a 2 x 1 x 2 floor, a player and a
// diamond.
const std::string kHead = "size 2 1 2\nlayer 0\n##\n";
const std::string kUnits = "unit player 0 0 1\nunit diamond 1 0 1\n";

// Reads into the shared level of the base fixture. The reader keeps the error and the solution of
// its last Read, so they must be checked before the next one.
class LevelTextTest : public LevelTest {
protected:
    bool Read(const std::string& text) { return reader.Read(text, level); }
    // Gives "4: cell outside the grid", for example; the line is 0 when the fault belongs to the
    // file as a whole, as in "0: no player".
    std::string Problem() const {
        return std::to_string(reader.Error().line) + ": " + reader.Error().message;
    }
    LevelText reader;
};

TEST_F(LevelTextTest, LinesSetFloorsWallsCellsTextsAndTheSolution) {
    const std::string text = "// two rows of floors\n"
                             "size 3 2 2\n"
                             "layer 0\n"
                             "#.g\n"
                             "oOt\n"
                             "\n"
                             "wall 1 0 1 -x 8\n"
                             "cell 2 1 1 7 1 2 3 4\n"
                             "text 0 1 0 \"Mind the plate.\"\r\n"
                             "   unit player 0 0 1\n"
                             "unit 7 2 0 1\n"
                             "solution R tL\n"
                             "solution w5 J\n";
    quarnel::test::WriteFuzzSeed("level_text", "small", text);
    ASSERT_TRUE(Read(text)) << Problem();

    EXPECT_EQ((std::array{level.Width(), level.Height(), level.Depth()}), (std::array{3, 2, 2}));
    // The two grid rows "#.g" and "oOt" in reading order. Index i is x = i % 3 and y = i / 3, so i
    // = 5 is the 't' at (2, 1), and the '.' at i = 1 is a cell without a floor, -1.
    const int32_t floors[] = {0, -1, 2, 5, 6, 13};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(level.GetTile(i % 3, i / 3, 0).Floor, floors[i]) << i;
    }
    EXPECT_EQ(level.GetTile(0, 0, 1), tLevelTile());
    // A wall line sets one face and leaves the other four at -1; a cell line sets all five, in the
    // order floor, -y, +x, +y, -x.
    EXPECT_EQ(level.GetTile(1, 0, 1), tLevelTile(-1, -1, -1, -1, 8));
    EXPECT_EQ(level.GetTile(2, 1, 1), tLevelTile(7, 1, 2, 3, 4));

    ASSERT_EQ(level.m_ExtraData.size(), 1u);
    // The tile refers to its text by id, and the first text gets id 1. The text line ends in
    // "\r\n", and neither the carriage return nor the quotes may end up in the text.
    EXPECT_EQ(level.m_ExtraData.at(1).Text, "Mind the plate.");
    EXPECT_EQ(level.GetTile(0, 1, 0).ExtraDataId, 1);

    ASSERT_EQ(level.m_Units.size(), 2u);
    // One unit was given by name and one by number, and both forms lead to the same kind of type
    // value.
    EXPECT_EQ(level.m_Units.front()->m_Type, 1);
    EXPECT_EQ(level.m_Units.back()->m_Type, 7);

    // Both solution lines join into one list. R and J press their key for one frame and then wait
    // until the level is quiet, tL turns for one frame without that wait, and w5 lets five frames
    // pass with no key.
    const std::vector<tSolutionStep> steps = {
        {205, false, 1, true}, {203, true, 1, false}, {0, false, 5, false}, {57, false, 1, true}};
    EXPECT_EQ(reader.Solution(), steps);
}

TEST_F(LevelTextTest, EveryFloorSymbolAndUnitNameHasItsValue) {
    std::string text = "size 13 1 2\nlayer 0\n.#sgiboOBLtxy\n";
    const char* names[] = {"player", "box",    "trap",  "boots", "shield", "bee",   "diamond",
                           "stone",  "spring", "slime", "fire",  "fieldx", "fieldy"};
    // One unit per column in the layer above the row of symbols, so a single counter can check a
    // floor and a unit together.
    for (int x = 0; x < 13; ++x) {
        text += "unit " + std::string(names[x]) + " " + std::to_string(x) + " 0 1\n";
    }
    ASSERT_TRUE(Read(text)) << Problem();
    const int32_t floors[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 15, 16};
    int x = 0;
    for (const CUnit* unit : level.m_Units) {
        EXPECT_EQ(level.GetTile(x, 0, 0).Floor, floors[x]) << x;
        // The increment has to be in the last check of the loop: the floor above uses x as a
        // column from 0, while unit types count from 1. The macro evaluates its argument once, so
        // x moves on by one per unit.
        EXPECT_EQ(unit->m_Type, ++x);
    }
}

// Where the editor's Space puts a unit, and the loader finds it again.
TEST_F(LevelTextTest, UnitsStandOnTheFloorBelowTheirCellAndLoadBackIntoIt) {
    ASSERT_TRUE(Read("size 4 3 3\nlayer 1\n####\n####\n####\n"
                     "unit player 3 2 2\nunit box 1 0 2\nunit diamond 0 1 1\n"))
        << Problem();
    // Loading goes back into the level that was saved. Finding three units afterwards, not six,
    // shows that Load drops the old ones first.
    const std::string bytes = SavedBytes(level);
    VQ::IO::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    ASSERT_TRUE(level.Load(stream));

    const vector3i cells[] = {{3, 2, 2}, {1, 0, 2}, {0, 1, 1}};
    ASSERT_EQ(level.m_Units.size(), 3u);
    auto unit = level.m_Units.begin();
    for (const vector3i& cell : cells) {
        SCOPED_TRACE((*unit)->m_Type);
        // A unit rests in the middle of its cell in x and y and one unit lower in z: cell (3, 2,
        // 2) gives (3.5, 2.5, 1). Its target is one higher, at z = 2. Loading has to undo that
        // offset to find the cell again.
        const vector3 rest(cell.x + 0.5f, cell.y + 0.5f, cell.z - 1.0f);
        EXPECT_EQ((*unit)->m_Tile, cell);
        EXPECT_EQ(Xyz((*unit)->GetPosition()), Xyz(rest));
        EXPECT_EQ(Xyz((*unit)->GetTarget()), Xyz(rest + vector3(0, 0, 1)));
        EXPECT_EQ(Xyz((*unit)->GetUp()), Xyz(vector3(0, 1, 0)));
        ++unit;
    }
    EXPECT_EQ(level.m_Diamonds, 1);
}

TEST_F(LevelTextTest, ABadFileIsRefusedWithTheLineOfItsFault) {
    // The line is 0 where no single line is to blame, as for a missing player. The message is a
    // part that must occur in the reader's message, not the whole of it.
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* message;
    };
    // Some limits work together. 4096 x 4096 x 2 passes the limit on each side but has 33554432
    // cells, twice the 16777216 allowed. A grid that ends early is reported at its layer line,
    // here 2, and rows and layers are counted from 0 in the messages.
    const Case cases[] = {
        {"empty", "", 0, "no size line"},
        {"unknown keyword", kHead + "door 0 0 1\n", 4, "unknown keyword 'door'"},
        {"grid before size", "layer 0\n", 1, "'layer' before the size line"},
        {"one layer deep", "size 2 1 1\n", 1, "at least 1 x 1 x 2"},
        {"too wide", "size 4097 1 2\n", 1, "at most 4096"},
        {"too many cells", "size 4096 4096 2\n", 1, "16777216 cells"},
        {"size twice", kHead + "size 2 1 2\n", 4, "a second size line"},
        {"size not numbers", "size 2 one 2\n", 1, "size needs W H D"},
        {"floor symbol", "size 2 1 2\nlayer 0\n#q\n", 3, "unknown floor symbol 'q'"},
        {"short row", "size 3 1 2\nlayer 0\n##\n", 3, "row 0 of layer 0 has 2 symbols, not 3"},
        {"rows missing", "size 2 2 2\nlayer 0\n##\n", 2, "layer 0 ends after 1 of 2 rows"},
        {"layer outside", kHead + "layer 2\n", 4, "layer 2 outside the grid"},
        {"layer twice", kHead + "layer 0\n##\n", 4, "layer 0 given twice (first on line 2)"},
        {"unit outside", kHead + "unit player 2 0 1\n", 4, "cell outside the grid"},
        {"unit in layer 0", kHead + "unit box 0 0 0\n", 4, "no cell below it"},
        {"unit kind", kHead + "unit dragon 0 0 1\n", 4, "unknown unit kind 'dragon'"},
        {"unit type 14", kHead + "unit 14 0 0 1\n", 4, "unknown unit kind '14'"},
        {"unit words", kHead + "unit box 0 0\n", 4, "unit needs KIND X Y Z"},
        {"two players", kHead + kUnits + "unit 1 1 0 1\n", 6,
         "a second player (the first is on line 4)"},
        {"no player", kHead + "unit diamond 1 0 1\n", 0, "no player"},
        {"no diamond", kHead + "unit player 0 0 1\n", 0, "no diamond"},
        {"cell not a number", kHead + "wall 0 x 1 -x 8\n", 4, "bad cell '0' 'x' '1'"},
        {"wall side", kHead + "wall 0 0 1 up 8\n", 4, "unknown side 'up'"},
        {"wall value", kHead + "wall 0 0 1 -x eight\n", 4, "bad face value 'eight'"},
        {"cell faces", kHead + "cell 0 0 1 0 0 0 0\n", 4, "cell needs X Y Z F WMY WPX WPY WMX"},
        {"text unquoted", kHead + "text 0 0 0 hello\n", 4, "text needs X Y Z"},
        {"text open", kHead + "text 0 0 0 \"hello\n", 4, "text needs X Y Z"},
        {"text quote inside", kHead + "text 0 0 0 \"a\"b\"\n", 4, "printable ASCII"},
        {"text not ASCII", kHead + "text 0 0 0 \"Gr\xC3\xBC\xC3\x9F\"\n", 4, "printable ASCII"},
        {"text twice", kHead + "text 0 0 0 \"a\"\ntext 0 0 0 \"b\"\n", 5, "a text already"},
        {"solution token", kHead + "solution R X\n", 4, "bad solution token 'X'"},
        {"wait zero", kHead + "solution w0\n", 4, "bad solution token 'w0'"},
        {"wait too long", kHead + "solution w36001\n", 4, "bad solution token 'w36001'"},
        {"turn without arrow", kHead + "solution tJ\n", 4, "bad solution token 'tJ'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string seed = c.what;
        std::replace(seed.begin(), seed.end(), ' ', '-');
        quarnel::test::WriteFuzzSeed("level_text", seed, c.text);
        // Reader and level are shared by all the cases, so a refused file must leave nothing
        // behind that changes the verdict on the next one.
        EXPECT_FALSE(Read(c.text));
        EXPECT_EQ(reader.Error().line, c.line);
        EXPECT_NE(reader.Error().message.find(c.message), std::string::npos) << Problem();
    }
}

// The number is compared as a value, so 10 comes after 2 although its text sorts before it, and
// leading zeros do not count. The folder in front of the name plays no part in the order.
TEST(LevelFilesTest, AreNumberedInTheOrderOfTheirNumbers) {
    std::vector<std::string> ordered;
    std::string error;
    ASSERT_TRUE(
        OrderLevelFiles({"a/10-last.txt", "a/2-second.txt", "01-first.txt"}, ordered, error));
    EXPECT_EQ(ordered,
              (std::vector<std::string>{"01-first.txt", "a/2-second.txt", "a/10-last.txt"}));

    struct Case {
        std::vector<std::string> paths;
        const char* message;
    };
    // A name needs digits first, then a hyphen, at least one more character and .txt. In the last
    // case 1 and 01 are the same number, and the message blames the later path and names the
    // earlier one.
    const Case cases[] = {
        {{"level.txt"}, "level.txt: not named NN-name.txt"},
        {{"1-.txt"}, "1-.txt: not named NN-name.txt"},
        {{"x1-a.txt"}, "x1-a.txt: not named NN-name.txt"},
        {{"1-a.dat"}, "1-a.dat: not named NN-name.txt"},
        {{"1-a.txt", "01-b.txt"}, "01-b.txt: number 1 taken by 1-a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(OrderLevelFiles(c.paths, ordered, error));
        EXPECT_EQ(error, c.message);
    }
}

// The generator as the build runs it.
class MklevelsTest : public LevelTest {
protected:
    // Runs the program through the shell and returns what std::system gives, 0 for success. Paths
    // stand in single quotes, so they may contain spaces but no single quote. Error output goes to
    // a file called "errors" in the source folder, which each run overwrites. This Run hides the
    // base fixture's Run, which lets time pass.
    int Run(const std::string& folder, const std::vector<std::string>& names) {
        std::string command = std::string("'") + QUARNEL_MKLEVELS + "' '" + folder + "'";
        for (const std::string& name : names) {
            command += " '" + sources.File(name) + "'";
        }
        return std::system((command + " 2>'" + sources.File("errors") + "'").c_str());
    }
    // What the generator must have written for the text.
    std::string Expected(const std::string& text) {
        // Reads the text in this process and saves the result, which replaces whatever the shared
        // level held.
        LevelText reader;
        EXPECT_TRUE(reader.Read(text, level));
        return SavedBytes(level);
    }
    quarnel::test::TempDir sources;
    quarnel::test::TempDir output;
};

TEST_F(MklevelsTest, WritesTheSameLevelFilesOnEveryRunInTheOrderOfTheNumbers) {
    const std::string second = kHead + kUnits + "solution R\n";
    const std::string first = kHead + "unit diamond 0 0 1\nunit player 1 0 1\ntext 1 0 0 \"Hi\"\n";
    ASSERT_TRUE(WriteFileBytes(sources.File("10-second.txt"), second));
    ASSERT_TRUE(WriteFileBytes(sources.File("9-first.txt"), first));
    // Given with 10 first, which is also their order as text, so the output can be right only if
    // the program sorts by number.
    const std::vector<std::string> names = {"10-second.txt", "9-first.txt"};

    ASSERT_EQ(Run(output.File("a"), names), 0) << ReadFileBytes(sources.File("errors"));
    // The second run writes to a folder of its own, so files left by the first cannot pass for its
    // output.
    ASSERT_EQ(Run(output.File("b"), names), 0) << ReadFileBytes(sources.File("errors"));
    const std::string texts[] = {first, second};
    for (int number = 1; number <= 2; ++number) {
        SCOPED_TRACE(number);
        // Output files are numbered by place in the order, not by the number in the source name:
        // 9-first.txt becomes level1.dat and 10-second.txt level2.dat.
        const std::string name = "/level" + std::to_string(number) + ".dat";
        const std::string expected = Expected(texts[number - 1]);
        EXPECT_EQ(ReadFileBytes(output.File("a") + name), expected);
        EXPECT_EQ(ReadFileBytes(output.File("b") + name), expected);
    }
    EXPECT_FALSE(FileExists(output.File("a/level3.dat")));
}

TEST_F(MklevelsTest, ABadFileStopsItWithFileAndLineBeforeAnythingIsWritten) {
    ASSERT_TRUE(WriteFileBytes(sources.File("1-good.txt"), kHead + kUnits));
    ASSERT_TRUE(WriteFileBytes(sources.File("2-bad.txt"), kHead + "unit box 5 0 1\n"));

    EXPECT_NE(Run(output.Path(), {"1-good.txt", "2-bad.txt"}), 0);
    // The whole error output is compared, so nothing else may be printed there.
    EXPECT_EQ(ReadFileBytes(sources.File("errors")),
              sources.File("2-bad.txt") + ":4: error: cell outside the grid\n");
    // The good file comes first and would become level1.dat. Its absence shows that all sources
    // are read before the first file is written.
    EXPECT_FALSE(FileExists(output.File("level1.dat")));
}

} // namespace
