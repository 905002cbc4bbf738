// F2 over a level file that is there but could not be read: the file is
// moved aside to "levelN.dat.bak" before the level in hand is saved, so no
// key press can destroy a level the editor failed to load.

#include "EditorFixture.h"

#include "foundation/AppPath.h"
#include "foundation/FileStream.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>

using namespace editkeys;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

class EditUnreadableLevelTest : public EditorTest {
protected:
    std::string Backup() const { return LevelFile(1) + ".bak"; }
    // As the editor names it in its lines.
    static std::string BackupAsLogged() { return VQ::AppPathString("data\\level1.dat") + ".bak"; }
    bool LevelFileLoads() {
        VQ::IO::FileStream file(LevelFile(1).c_str(), 1);
        return file.IsOpen() && level.Load(file);
    }
};

// A folder stands for a file that cannot be opened: the platform refuses
// folders as files, and root reads a file of mode 0000.
TEST_F(EditUnreadableLevelTest, F2KeepsTheUnreadableFileAsBakThenSavesAsUsual) {
    const std::string good = quarnel::test::ReadFileBytes(LevelFile(1));
    const std::string inFolder = LevelFile(1) + "/inside";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string loadLine;
    };
    const Case cases[] = {
        {"cut in its cells",
         [&] { ASSERT_TRUE(quarnel::test::WriteFileBytes(LevelFile(1), good.substr(0, 100))); },
         "CGSEdit::LoadLevel Level 1 incomplete"},
        {"garbage",
         [&] { ASSERT_TRUE(quarnel::test::WriteFileBytes(LevelFile(1), std::string(37, 'x'))); },
         "CGSEdit::LoadLevel Level 1 incomplete"},
        {"a folder",
         [&] {
             std::filesystem::create_directory(LevelFile(1));
             ASSERT_TRUE(quarnel::test::WriteFileBytes(inFolder, "kept"));
         },
         "CGSEdit::LoadLevel Level 1 could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(LevelFile(1));
        std::filesystem::remove_all(Backup());
        c.make();
        const bool folder = std::filesystem::is_directory(LevelFile(1));
        const std::string old = folder ? "" : quarnel::test::ReadFileBytes(LevelFile(1));
        const auto expectKept = [&] {
            if (folder) {
                ASSERT_TRUE(std::filesystem::is_directory(Backup()));
                EXPECT_EQ(quarnel::test::ReadFileBytes(Backup() + "/inside"), "kept");
            } else {
                EXPECT_EQ(quarnel::test::ReadFileBytes(Backup()), old);
            }
        };
        log.Clear();
        Open();
        EXPECT_THAT(log.Lines(), Contains(c.loadLine + "\n"));
        Step({kF2});

        EXPECT_THAT(log.Lines(), Contains("CGSEdit::SaveLevel kept the unreadable level as " +
                                          BackupAsLogged() + "\n"));
        expectKept();
        const std::string saved = quarnel::test::ReadFileBytes(LevelFile(1));
        EXPECT_EQ(saved, SavedBytes(level));
        EXPECT_TRUE(LevelFileLoads());

        // The level in hand now has a good file: the next F2 replaces it.
        log.Clear();
        Open();
        Step({kF2});
        EXPECT_THAT(log.Lines(), Not(Contains(HasSubstr("unreadable"))));
        EXPECT_EQ(quarnel::test::ReadFileBytes(LevelFile(1)), saved);
        expectKept();
    }
}

TEST_F(EditUnreadableLevelTest, GoodAndNewLevelsAreSavedWithoutBak) {
    Open();
    Step({kF2});
    Step({kF2});
    // Level 2 has no file: a new level.
    Step({kBracket}, {kShift});
    Step({kF2});
    EXPECT_FALSE(quarnel::test::FileExists(Backup()));
    EXPECT_FALSE(quarnel::test::FileExists(LevelFile(2) + ".bak"));
    EXPECT_TRUE(quarnel::test::FileExists(LevelFile(2)));
    EXPECT_THAT(log.Lines(), Not(Contains(HasSubstr("CGSEdit::"))));
}

TEST_F(EditUnreadableLevelTest, WhenTheFileCannotBeMovedAsideF2SavesNothing) {
    const std::string garbage(37, 'x');
    ASSERT_TRUE(quarnel::test::WriteFileBytes(LevelFile(1), garbage));
    std::filesystem::create_directory(Backup());
    ASSERT_TRUE(quarnel::test::WriteFileBytes(Backup() + "/older", "older"));
    EditorProbe& editor = Open();
    log.Clear();
    Step({kF2});
    EXPECT_EQ(quarnel::test::ReadFileBytes(LevelFile(1)), garbage);
    EXPECT_EQ(quarnel::test::ReadFileBytes(Backup() + "/older"), "older");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0], StartsWith("CGSEdit::SaveLevel Could not keep the unreadable "
                                           "level as " +
                                           BackupAsLogged() + ": Is a directory"));
    // It keeps trying, and never writes over the file meanwhile.
    EXPECT_FALSE(editor.SaveLevel());
    EXPECT_EQ(quarnel::test::ReadFileBytes(LevelFile(1)), garbage);
}

} // namespace
