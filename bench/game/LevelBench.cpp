// Loading and saving a 64 x 64 x 8 level made with CLevel's own calls,
// against one ReadBlock or WriteBlock of the same bytes on the same kind of
// stream; the editor's whole save (temporary file, flush, rename) alone.

#include "foundation/AppPath.h"
#include "foundation/ByteBuffer.h"
#include "foundation/FileStream.h"
#include "foundation/MemoryStream.h"
#include "game/CGSEdit.h"
#include "game/CGameData.h"
#include "game/CLevel.h"
#include "game/CUnit.h"
#include "platform/file.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Makes one fixed level, saves it to bytes a single time, and times loads and saves of it through
// memory streams, files and the editor. SavedBytes is what the benchmarks share: it runs Build and
// a round trip through Load on first use, then hands out the same string. Each benchmark reaches
// it before its timed loop, directly or through LevelFile or LoadedLevel, so that work stays out
// of the measurements. The two file saves are compared with those bytes after their loops, and a
// failed check ends the whole run.
constexpr int kWidth = 64;
constexpr int kHeight = 64;
constexpr int kDepth = 8;
constexpr int kUnits = 256;
constexpr int kUnitKinds = 13;
constexpr int kExtraEntries = 128;
constexpr uint32_t kRead = 1;
constexpr uint32_t kWrite = 2;
// A number no starter level uses: the editor's save writes the program
// folder's "data\level<number>.dat", which goes again at the end.
constexpr int kEditorLevel = 9731;

// Ends the process instead of skipping one row, so no timings follow from a level that failed its
// check. std::exit still destroys static objects, but not the locals of the calling functions.
void Require(bool holds, const char* item) {
    if (!holds) {
        std::fprintf(stderr, "bench: %s: the level did not come back equal\n", item);
        std::exit(1);
    }
}

// Floors and walls varied by position, units of every kind spread over the
// grid, extra data with texts of 8 to 64 bytes, some of it on cells.
void Build(CLevel& level) {
    level.Clear();
    level.Create(kWidth, kHeight, kDepth, "bench");
    for (int z = 0; z < kDepth; ++z) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // The remainders decide which layers are filled, with -1 for the others. At x 0, y
                // 4, z 0, v is 12: the first value is 12, the second 12 % 9 = 3, the third 12 % 10
                // = 2, the fourth -1 because 12 is no multiple of 7, and the last 8.
                const int v = x * 7 + y * 3 + z * 11;
                const tLevelTile tile(v % 5 == 0 ? -1 : v % 16, v % 3 == 0 ? v % 9 : -1,
                                      v % 4 == 0 ? v % 10 : -1, v % 7 == 0 ? v % 12 : -1,
                                      v % 6 == 0 ? 8 : -1);
                level.SetTile(x, y, z, tile);
            }
        }
    }
    for (int i = 0; i < kExtraEntries; ++i) {
        const int id = level.NewExtraDataId();
        tExtraData& entry = level.m_ExtraData[id];
        entry.Kind = i % 4;
        // Integer division spreads the lengths evenly: entry 0 gets 8 characters, entry 64 gets 8
        // + 3584 / 127 = 36, and entry 127 gets 64.
        entry.Text = std::string(8 + i * 56 / (kExtraEntries - 1), static_cast<char>('a' + i % 26));
        entry.TargetPos = vector3i(i % kWidth, i * 5 % kHeight, i % kDepth);
        entry.Param1 = i;
        entry.Param2 = -i;
        // The cell is read, changed and written back so that it keeps its floor and walls. The
        // positions repeat after 64 entries: entry 64 lands on the cell of entry 0 and replaces
        // its id, so cells end up referring to entries 64 to 127.
        tLevelTile cell = level.GetTile(i * 3 % kWidth, i * 7 % kHeight, i % kDepth);
        cell.ExtraDataId = id;
        level.SetTile(i * 3 % kWidth, i * 7 % kHeight, i % kDepth, cell);
    }
    for (int i = 0; i < kUnits; ++i) {
        CUnit* unit = CreateUnit(1 + i % kUnitKinds);
        // Units stand on layers 1 to 7, not on 0. Unit 9 goes to 117 % 64 = 53, 261 % 64 = 5 and
        // layer 3. The column repeats every 64 units and the layer every 7, so no two of the 256
        // share a cell.
        unit->SetTile(vector3i(i * 13 % kWidth, i * 29 % kHeight, 1 + i % (kDepth - 1)));
        level.m_Units.push_back(unit);
    }
}

bool SameLevel(CLevel& a, CLevel& b) {
    // The size checks must come first: the unit loop below advances two iterators but tests just
    // one for its end.
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Depth() != b.Depth() ||
        a.m_Units.size() != b.m_Units.size() || a.m_ExtraData.size() != b.m_ExtraData.size()) {
        return false;
    }
    for (int z = 0; z < a.Depth(); ++z) {
        for (int y = 0; y < a.Height(); ++y) {
            for (int x = 0; x < a.Width(); ++x) {
                if (!(a.GetTile(x, y, z) == b.GetTile(x, y, z))) {
                    return false;
                }
            }
        }
    }
    // Units are compared in list order, so the same units in another order count as a difference.
    for (auto i = a.m_Units.begin(), j = b.m_Units.begin(); i != a.m_Units.end(); ++i, ++j) {
        if ((*i)->m_Type != (*j)->m_Type || !((*i)->m_Tile == (*j)->m_Tile)) {
            return false;
        }
    }
    // With equal counts, finding each id of one level in the other proves that the sets of ids
    // match. Of an entry's fields, the text and the kind are compared.
    for (const auto& [id, entry] : a.m_ExtraData) {
        const auto other = b.m_ExtraData.find(id);
        if (other == b.m_ExtraData.end() || other->second.Text != entry.Text ||
            other->second.Kind != entry.Kind) {
            return false;
        }
    }
    return true;
}

// The level's file bytes, saved once (slow while every append of the byte
// buffer copies all before it), and the level reloaded from them checked.
const std::string& SavedBytes() {
    // A function-local static runs its initialiser on the first call alone; later calls return the
    // finished string.
    static const std::string bytes = [] {
        CLevel level;
        Build(level);
        VQ::IO::MemoryStream stream;
        stream.Open(kWrite);
        level.Save(stream);
        const VQ::ByteBuffer buffer = stream.ToByteBuffer();
        std::string saved(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
        CLevel reloaded;
        VQ::IO::MemoryStream input(saved.data(), static_cast<uint32_t>(saved.size()), kRead);
        Require(reloaded.Load(input) && SameLevel(level, reloaded), "level saved and loaded");
        return saved;
    }();
    return bytes;
}

const quarnel::test::TempDir& Folder() {
    static const quarnel::test::TempDir dir;
    return dir;
}

// The saved level as a file, read once so the page cache holds it.
const std::string& LevelFile() {
    static const std::string path = [] {
        const std::string file = Folder().File("level.dat");
        Require(quarnel::test::WriteFileBytes(file, SavedBytes()), "level file written");
        quarnel::test::ReadFileBytes(file);
        return file;
    }();
    return path;
}

// Both sides of a comparison report the size of the saved level per iteration, so their rates can
// be set side by side even though Load does far more work than ReadBlock.
void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SavedBytes().size()));
}

uint32_t Size() { return static_cast<uint32_t>(SavedBytes().size()); }

void LevelLoadMemory(benchmark::State& state) {
    const std::string& bytes = SavedBytes();
    for (auto _ : state) {
        // A new stream per iteration starts reading at the first byte again. Creating and
        // destroying the level is part of the measured time too.
        VQ::IO::MemoryStream stream(bytes.data(), Size(), kRead);
        CLevel level;
        benchmark::DoNotOptimize(level.Load(stream));
    }
    SetBytes(state);
}
BENCHMARK(LevelLoadMemory)->Unit(benchmark::kMillisecond);

void LevelReadBlockMemory(benchmark::State& state) {
    const std::string& bytes = SavedBytes();
    // Filling the buffer here touches its memory before timing, so the loop does not pay for first
    // use of the pages.
    std::vector<uint8_t> target(bytes.size(), 1);
    for (auto _ : state) {
        VQ::IO::MemoryStream stream(bytes.data(), Size(), kRead);
        benchmark::DoNotOptimize(stream.ReadBlock(target.data(), Size()));
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(LevelReadBlockMemory)->Unit(benchmark::kMillisecond);

void LevelLoadFile(benchmark::State& state) {
    const std::string& path = LevelFile();
    for (auto _ : state) {
        // Opening the file counts towards the time here and in the ReadBlock row, which keeps the
        // two comparable.
        VQ::IO::FileStream stream(path.c_str(), kRead);
        CLevel level;
        benchmark::DoNotOptimize(level.Load(stream));
    }
    SetBytes(state);
}
BENCHMARK(LevelLoadFile)->Unit(benchmark::kMillisecond);

void LevelReadBlockFile(benchmark::State& state) {
    const std::string& path = LevelFile();
    std::vector<uint8_t> target(SavedBytes().size(), 1);
    for (auto _ : state) {
        VQ::IO::FileStream stream(path.c_str(), kRead);
        benchmark::DoNotOptimize(stream.ReadBlock(target.data(), Size()));
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(LevelReadBlockFile)->Unit(benchmark::kMillisecond);

// The level rebuilt from its bytes, so every save side writes the same.
struct LoadedLevel {
    CLevel level;
    LoadedLevel() {
        VQ::IO::MemoryStream stream(SavedBytes().data(), Size(), kRead);
        // Stops the run before a half-loaded level could be timed as a save.
        Require(level.Load(stream), "level loaded for saving");
    }
};

void LevelSaveMemory(benchmark::State& state) {
    LoadedLevel loaded;
    for (auto _ : state) {
        // Each save starts from an empty stream, so the cost of growing its buffer is measured
        // every time.
        VQ::IO::MemoryStream stream;
        stream.Open(kWrite);
        loaded.level.Save(stream);
        benchmark::DoNotOptimize(stream.GetData());
    }
    SetBytes(state);
}
BENCHMARK(LevelSaveMemory)->Unit(benchmark::kMillisecond);

void LevelWriteBlockMemory(benchmark::State& state) {
    const std::string& bytes = SavedBytes();
    for (auto _ : state) {
        VQ::IO::MemoryStream stream;
        stream.Open(kWrite);
        benchmark::DoNotOptimize(stream.WriteBlock(bytes.data(), Size()));
        benchmark::DoNotOptimize(stream.GetData());
    }
    SetBytes(state);
}
BENCHMARK(LevelWriteBlockMemory)->Unit(benchmark::kMillisecond);

void LevelSaveFile(benchmark::State& state) {
    LoadedLevel loaded;
    const std::string path = Folder().File("saved.dat");
    for (auto _ : state) {
        VQ::IO::FileStream stream(path.c_str(), kWrite);
        loaded.level.Save(stream);
        // Closing inside the loop makes the close part of the measured save.
        stream.Close();
    }
    // Checked once after timing, on the file the last iteration left behind.
    Require(quarnel::test::ReadFileBytes(path) == SavedBytes(), "level saved to a file");
    SetBytes(state);
}
BENCHMARK(LevelSaveFile)->Unit(benchmark::kMillisecond);

void LevelWriteBlockFile(benchmark::State& state) {
    const std::string& bytes = SavedBytes();
    const std::string path = Folder().File("written.dat");
    for (auto _ : state) {
        VQ::IO::FileStream stream(path.c_str(), kWrite);
        benchmark::DoNotOptimize(stream.WriteBlock(bytes.data(), Size()));
        stream.Close();
    }
    SetBytes(state);
}
BENCHMARK(LevelWriteBlockFile)->Unit(benchmark::kMillisecond);

// The editor's own save of the game data's level.
class BenchEditor : public CGSEdit {
public:
    // The number set here has to match the one used for the path that LevelEditorSave reads back
    // and deletes.
    explicit BenchEditor(int number) { m_LevelNumber = number; }
};

void LevelEditorSave(benchmark::State& state) {
    // SaveLevel takes its level from the shared game data, not from an argument, so the bytes are
    // loaded into that object first and it is cleared again at the end.
    CLevel& level = CGameData::Instance().m_Level;
    {
        VQ::IO::MemoryStream stream(SavedBytes().data(), Size(), kRead);
        Require(level.Load(stream), "level loaded for the editor");
    }
    BenchEditor editor(kEditorLevel);
    for (auto _ : state) {
        benchmark::DoNotOptimize(editor.SaveLevel());
    }
    const std::string path = VQ::AppPathString("data/level%d.dat", kEditorLevel);
    // The comparison needs the file, so it comes before the deletion.
    Require(quarnel::test::ReadFileBytes(path) == SavedBytes(), "level saved by the editor");
    plat::DeleteFileA(path.c_str());
    level.Clear();
    SetBytes(state);
}
BENCHMARK(LevelEditorSave)->Unit(benchmark::kMillisecond);

} // namespace
