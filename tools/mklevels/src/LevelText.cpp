/*
 * Parses the text form of a level into a CLevel, and puts level files in order by their number.
 * LevelText::Read empties the level, feeds a Reader one line at a time and stops at the first
 * fault; Finish then checks what can be known only at the end. The size line creates the grid that
 * layer, wall, cell, unit and text lines need, and a layer line turns the next Height() lines into
 * rows instead of commands. Solution lines need no grid and go through ParseSolution into the list
 * that LevelText keeps.
 */
#include "leveltext/LevelText.h"

#include "Words.h"

#include "game/CLevel.h"
#include "game/CUnit.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace {

using leveltext::ParseInt;
using leveltext::Quoted;
using leveltext::SplitWords;
using leveltext::TrimEnd;
using leveltext::TrimStart;

// The level loader's own bounds: a larger grid would be written but never
// read back.
constexpr int32_t kMaxExtent = 4096;
// 16777216 cells, which 4096 x 2048 x 2 just reaches.
constexpr int64_t kMaxCells = int64_t{1} << 24;

// These must agree with kKindNames, where a kind's number is its index plus 1: "diamond" at index
// 6 is 7.
constexpr int32_t kPlayer = 1;
constexpr int32_t kDiamond = 7;

// Unit kinds by name, in the order of their type numbers.
constexpr std::array<std::string_view, 13> kKindNames = {
    "player", "box",    "trap",  "boots", "shield", "bee",   "diamond",
    "stone",  "spring", "slime", "fire",  "fieldx", "fieldy"};

// Floor symbols of layer rows and the floors they stand for.
constexpr std::string_view kFloorSymbols = ".#sgiboOBLtxy";
// Paired with kFloorSymbols by index, so 't' at index 10 means 13. Other values, such as 9, have
// no symbol, but a cell line can set them.
constexpr std::array<int32_t, 13> kFloorValues = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 15, 16};
static_assert(kFloorSymbols.size() == kFloorValues.size());

// Case matters: 'b' is floor 4 and 'B' is floor 7.
bool FloorOfSymbol(char symbol, int32_t& floor) {
    const size_t at = kFloorSymbols.find(symbol);
    if (at == std::string_view::npos) {
        return false;
    }
    floor = kFloorValues[at];
    return true;
}

bool ParseKind(std::string_view word, int32_t& type) {
    for (size_t i = 0; i < kKindNames.size(); ++i) {
        if (kKindNames[i] == word) {
            type = static_cast<int32_t>(i) + 1;
            return true;
        }
    }
    // A plain type number works as well as a name: "7" is a diamond, while 0 and 14 are refused.
    return ParseInt(word, type) && type >= 1 && type <= static_cast<int32_t>(kKindNames.size());
}

// The side names in the order of the cell's walls.
int32_t* WallOfSide(tLevelTile& tile, std::string_view side) {
    // The result points into the tile itself, so writing through it changes the level; an unknown
    // side gives null.
    if (side == "-y") {
        return &tile.WallMinusY;
    }
    if (side == "+x") {
        return &tile.WallPlusX;
    }
    if (side == "+y") {
        return &tile.WallPlusY;
    }
    return side == "-x" ? &tile.WallMinusX : nullptr;
}

// Printable ASCII only: the game logs the text as it stands.
bool IsPrintableText(std::string_view text) {
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned, they fail the second.
        if (c < 0x20 || c > 0x7E || c == '"') {
            return false;
        }
    }
    return true;
}

// Holds the state between lines for one text. It keeps references to the level, the solution and
// the error, so it must not outlive them.
class Reader {
public:
    Reader(CLevel& level, std::vector<tSolutionStep>& solution, tLevelTextError& error)
        : m_Level(level), m_Solution(solution), m_Error(error) {}

    bool ReadLine(std::string_view line) {
        // Blank and comment lines count too, so that a reported number matches the line in the
        // file.
        ++m_Line;
        line = TrimEnd(line);
        // Rows are taken before blanks and comments are skipped, so neither may stand between the
        // rows of a layer: a blank line there fails as a row of 0 symbols.
        if (m_RowsLeft > 0) {
            return ReadRow(line);
        }
        const std::string_view content = TrimStart(line);
        if (content.empty() || content.substr(0, 2) == "//") {
            return true;
        }
        return ReadCommand(content);
    }

    bool Finish() {
        // A layer cut short by the end of the text is reported at its own layer line. With height
        // 5 and three rows still due, the message says 2 of 5.
        if (m_RowsLeft > 0) {
            m_Line = m_LayerLine;
            return Fail("layer " + std::to_string(m_LayerZ) + " ends after " +
                        std::to_string(m_Level.Height() - m_RowsLeft) + " of " +
                        std::to_string(m_Level.Height()) + " rows");
        }
        m_Line = 0;
        if (!m_Sized) {
            return Fail("no size line");
        }
        if (m_PlayerLine == 0) {
            return Fail("no player");
        }
        // Fail returns false, so `condition || Fail(...)` gives the condition's value and records
        // a message just when it does not hold.
        return m_Diamonds > 0 || Fail("no diamond");
    }

private:
    bool Fail(std::string message) {
        m_Error = {m_Line, std::move(message)};
        return false;
    }

    bool ReadCommand(std::string_view content) {
        const std::vector<std::string_view> words = SplitWords(content);
        // ReadLine has already dropped empty content, so there is a first word.
        const std::string_view keyword = words.front();
        if (keyword == "size") {
            return ReadSize(words);
        }
        if (keyword == "solution") {
            return ReadSolution(content.substr(keyword.size()));
        }
        // Checked before the size, so that a misspelt keyword is named as such even when no size
        // line has been read.
        if (keyword != "layer" && keyword != "wall" && keyword != "cell" && keyword != "unit" &&
            keyword != "text") {
            return Fail("unknown keyword " + Quoted(keyword));
        }
        if (!m_Sized) {
            return Fail(Quoted(keyword) + " before the size line");
        }
        if (keyword == "layer") {
            return ReadLayer(words);
        }
        if (keyword == "wall") {
            return ReadWall(words);
        }
        if (keyword == "cell") {
            return ReadCellFaces(words);
        }
        if (keyword == "unit") {
            return ReadUnit(words);
        }
        return ReadText(content.substr(keyword.size()));
    }

    bool ReadSize(const std::vector<std::string_view>& words) {
        // Another Create would leave m_Layers, m_PlayerLine and m_Diamonds describing the earlier
        // grid.
        if (m_Sized) {
            return Fail("a second size line");
        }
        int32_t w = 0;
        int32_t h = 0;
        int32_t d = 0;
        if (words.size() != 4 || !ParseInt(words[1], w) || !ParseInt(words[2], h) ||
            !ParseInt(words[3], d)) {
            return Fail("size needs W H D");
        }
        // The sides are checked first, so the product is at most 4096 cubed, or 2^36, which needs
        // the 64-bit arithmetic. Depth starts at 2 because the required player cannot stand in
        // layer 0.
        if (w < 1 || h < 1 || d < 2 || w > kMaxExtent || h > kMaxExtent || d > kMaxExtent ||
            int64_t{w} * h * d > kMaxCells) {
            return Fail("size must be at least 1 x 1 x 2, at most 4096 on each side and "
                        "16777216 cells");
        }
        m_Level.Create(w, h, d, "");
        m_Sized = true;
        return true;
    }

    bool ReadLayer(const std::vector<std::string_view>& words) {
        int32_t z = 0;
        if (words.size() != 2 || !ParseInt(words[1], z)) {
            return Fail("layer needs Z");
        }
        if (z < 0 || z >= m_Level.Depth()) {
            return Fail("layer " + std::to_string(z) + " outside the grid");
        }
        // A failed emplace keeps the old entry, so the message can still look up the first line.
        if (!m_Layers.emplace(z, m_Line).second) {
            return Fail("layer " + std::to_string(z) + " given twice (first on line " +
                        std::to_string(m_Layers[z]) + ")");
        }
        m_LayerZ = z;
        m_LayerLine = m_Line;
        // This switches ReadLine to rows until the count is back to 0.
        m_RowsLeft = m_Level.Height();
        return true;
    }

    bool ReadRow(std::string_view row) {
        // Rows run from y = 0 upwards: with height 4 and one row left, this is y = 3.
        const int y = m_Level.Height() - m_RowsLeft;
        if (row.size() != static_cast<size_t>(m_Level.Width())) {
            return Fail("row " + std::to_string(y) + " of layer " + std::to_string(m_LayerZ) +
                        " has " + std::to_string(row.size()) + " symbols, not " +
                        std::to_string(m_Level.Width()));
        }
        for (int x = 0; x < m_Level.Width(); ++x) {
            int32_t floor = 0;
            if (!FloorOfSymbol(row[x], floor)) {
                return Fail("unknown floor symbol " + Quoted(row.substr(x, 1)));
            }
            // A row sets the floor alone. Walls from earlier wall or cell lines stay, but the
            // floor of an earlier cell line is replaced.
            m_Level.GetTile(x, y, m_LayerZ).Floor = floor;
        }
        --m_RowsLeft;
        return true;
    }

    // Three words from `first` on as a cell inside the grid.
    bool ReadCellAt(const std::vector<std::string_view>& words, size_t first, vector3i& cell) {
        // The words are indexed without a check, so callers must have verified their count first.
        if (!ParseInt(words[first], cell.x) || !ParseInt(words[first + 1], cell.y) ||
            !ParseInt(words[first + 2], cell.z)) {
            return Fail("bad cell " + Quoted(words[first]) + " " + Quoted(words[first + 1]) + " " +
                        Quoted(words[first + 2]));
        }
        return m_Level.IsInside(cell.x, cell.y, cell.z) || Fail("cell outside the grid");
    }

    bool ReadWall(const std::vector<std::string_view>& words) {
        vector3i cell;
        int32_t value = 0;
        if (words.size() != 6) {
            return Fail("wall needs X Y Z SIDE V");
        }
        if (!ReadCellAt(words, 1, cell)) {
            return false;
        }
        int32_t* wall = WallOfSide(m_Level.GetTile(cell), words[4]);
        if (!wall) {
            return Fail("unknown side " + Quoted(words[4]) + " (-y +x +y -x)");
        }
        if (!ParseInt(words[5], value)) {
            return Fail("bad face value " + Quoted(words[5]));
        }
        *wall = value;
        return true;
    }

    bool ReadCellFaces(const std::vector<std::string_view>& words) {
        vector3i cell;
        std::array<int32_t, 5> faces{};
        if (words.size() != 9) {
            return Fail("cell needs X Y Z F WMY WPX WPY WMX");
        }
        if (!ReadCellAt(words, 1, cell)) {
            return false;
        }
        // All five values are parsed before the tile is touched, so a bad one leaves the cell as
        // it was.
        for (size_t i = 0; i < faces.size(); ++i) {
            if (!ParseInt(words[4 + i], faces[i])) {
                return Fail("bad face value " + Quoted(words[4 + i]));
            }
        }
        tLevelTile& tile = m_Level.GetTile(cell);
        tile.Floor = faces[0];
        tile.WallMinusY = faces[1];
        tile.WallPlusX = faces[2];
        tile.WallPlusY = faces[3];
        tile.WallMinusX = faces[4];
        return true;
    }

    bool ReadUnit(const std::vector<std::string_view>& words) {
        int32_t type = 0;
        vector3i cell;
        if (words.size() != 5) {
            return Fail("unit needs KIND X Y Z");
        }
        if (!ParseKind(words[1], type)) {
            return Fail("unknown unit kind " + Quoted(words[1]));
        }
        if (!ReadCellAt(words, 2, cell)) {
            return false;
        }
        // A unit stands on the floor of the cell below its own.
        if (cell.z == 0) {
            return Fail("unit in layer 0 has no cell below it to stand on");
        }
        if (type == kPlayer) {
            // Line numbers start at 1, so 0 can mean that no player has been read yet.
            if (m_PlayerLine != 0) {
                return Fail("a second player (the first is on line " +
                            std::to_string(m_PlayerLine) + ")");
            }
            m_PlayerLine = m_Line;
        }
        m_Diamonds += type == kDiamond ? 1 : 0;
        Place(type, cell);
        return true;
    }

    // As the editor places the unit of its brush.
    void Place(int32_t type, const vector3i& cell) {
        CUnit* unit = CreateUnit(type);
        // The unit is centred on the cell in x and y and set one lower in z: cell (2, 3, 1) gives
        // (2.5, 3.5, 0). m_Tile keeps the cell itself, with z = 1.
        unit->SetPosition(static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f,
                          static_cast<float>(cell.z) - 1.0f);
        unit->m_Tile = cell;
        m_Level.m_Units.push_back(unit);
    }

    bool ReadText(std::string_view rest) {
        const size_t open = rest.find('"');
        const std::vector<std::string_view> words = SplitWords(rest.substr(0, open));
        // The order of the tests matters: with nothing after the keyword, the word count fails
        // before back() is called on an empty view. The last test refuses a single quote that
        // would serve as both opening and closing one.
        if (words.size() != 3 || open == std::string_view::npos || rest.back() != '"' ||
            rest.size() - open < 2) {
            return Fail("text needs X Y Z \"...\"");
        }
        // Drops both quotes: in ' 1 2 0 "Hi"' the size is 11 and the opening quote is at 7, which
        // leaves 2 characters. An empty text is accepted.
        const std::string_view text = rest.substr(open + 1, rest.size() - open - 2);
        if (!IsPrintableText(text)) {
            return Fail("text may hold printable ASCII only, without '\"'");
        }
        vector3i cell;
        if (!ReadCellAt(words, 0, cell)) {
            return false;
        }
        tLevelTile& tile = m_Level.GetTile(cell);
        // An id of 0 means the cell has no extra data. Taking a new id for a cell that has one
        // would leave the first text in m_ExtraData without a cell.
        if (tile.ExtraDataId != 0) {
            return Fail("the cell has a text already");
        }
        tile.ExtraDataId = m_Level.NewExtraDataId();
        m_Level.m_ExtraData[tile.ExtraDataId].Text = std::string(text);
        return true;
    }

    bool ReadSolution(std::string_view tokens) {
        std::string message;
        // Steps are appended, so several solution lines form one sequence.
        return ParseSolution(tokens, m_Solution, message) || Fail(message);
    }

    CLevel& m_Level;
    std::vector<tSolutionStep>& m_Solution;
    tLevelTextError& m_Error;
    int m_Line = 0;
    bool m_Sized = false;
    std::map<int32_t, int> m_Layers; // z -> its line
    int32_t m_LayerZ = 0;
    int m_LayerLine = 0;
    // Above 0 while the rows of layer m_LayerZ are being read.
    int m_RowsLeft = 0;
    int m_PlayerLine = 0;
    int m_Diamonds = 0;
};

// "NN-name.txt" -> NN; -1 when the name does not fit.
int LevelFileNumber(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string_view name =
        std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dash = name.find('-');
    int32_t number = -1;
    // The length test asks for at least one character between the dash and ".txt": "01-a.txt" has
    // 8, more than 7, but "01-.txt" has just 7. It also keeps the suffix's substr from starting
    // before the name.
    const bool fits = dash != std::string_view::npos && dash > 0 && name.size() > dash + 5 &&
                      name.substr(name.size() - 4) == ".txt" &&
                      ParseInt(name.substr(0, dash), number) && number >= 0;
    return fits ? number : -1;
}

} // namespace

bool LevelText::Read(std::string_view text, CLevel& level) {
    // Solution and error are reset along with the level, so one LevelText can read several texts
    // in turn.
    m_Solution.clear();
    m_Error = {};
    level.Clear();
    Reader reader(level, m_Solution, m_Error);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (!reader.ReadLine(text.substr(0, end))) {
            return false;
        }
        // A last line without a newline is still read, and a newline at the very end does not add
        // an empty line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return reader.Finish();
}

bool OrderLevelFiles(const std::vector<std::string>& paths, std::vector<std::string>& ordered,
                     std::string& error) {
    // The map sorts by value, so 2 comes before 10. Gaps do not matter: files 03 and 07 come out
    // as first and second.
    std::map<int, std::string> byNumber;
    for (const std::string& path : paths) {
        const int number = LevelFileNumber(path);
        if (number < 0) {
            error = path + ": not named NN-name.txt";
            return false;
        }
        const auto [at, added] = byNumber.emplace(number, path);
        if (!added) {
            // After a failed emplace `at` points to the entry already there, so the message names
            // both files.
            error = path + ": number " + std::to_string(number) + " taken by " + at->second;
            return false;
        }
    }
    // Reached when every name has passed, so after a fault `ordered` still holds what the caller
    // put in it.
    ordered.clear();
    for (const auto& entry : byNumber) {
        ordered.push_back(entry.second);
    }
    return true;
}
