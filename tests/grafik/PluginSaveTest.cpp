/*
 * Makes saves fail and checks that the file already at the path survives. For each plug-in a good
 * image is saved and its bytes are kept; then one save meets an injected write error and another
 * is given a pixel format that must be refused. The bytes are compared once, after both failures,
 * so either of them could break the match. A last save uses a path that cannot be opened.
 */
#include "LogCapture.h"
#include "PluginTestSupport.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace VQ::Graphic {
namespace {

using quarnel::test::FileExists;
using quarnel::test::ReadFileBytes;
using quarnel::test::TempDir;
using quarnel::test::WriteFileBytes;
using test::Counting;
using test::LogCapture;

TEST(PluginSave, FailedSavesKeepTheOldFile) {
    struct Case {
        const char* plugin;
        const char* who;
        const char* name;
        uint32_t refusedFormat;
    };
    const Case cases[] = {
        {"BMP Image", "CFormatBMP::Save", "image.bmp", ImageData::IF_A1R5G5B5},
        {"TGA Image", "CFormatTGA::Save", "image.tga", ImageData::IF_R5G6B5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        CAbstractFormat& plugin = test::Plugin(c.plugin);
        const TempDir dir;
        const std::string path = dir.File(c.name);
        const auto image = Counting(ImageData::IF_R8G8B8, 3, 2);
        ASSERT_TRUE(plugin.Save(path.c_str(), image.get(), nullptr));
        const std::string good = ReadFileBytes(path);
        // Size and seed both differ from the first image, so bytes of this one reaching the file
        // would break the comparison with `good`.
        const auto other = Counting(ImageData::IF_R8G8B8, 5, 5, 9);
        {
            LogCapture log;
            const plat::test::FileSeams seams;
            plat::test::FailNextWrite(112);
            EXPECT_FALSE(plugin.Save(path.c_str(), other.get(), nullptr));
            EXPECT_TRUE(log.Has(std::string(c.who) + " Could not save " + path));
        }
        const auto refused = Counting(c.refusedFormat, 2, 2);
        EXPECT_FALSE(plugin.Save(path.c_str(), refused.get(), nullptr));
        EXPECT_EQ(ReadFileBytes(path), good);
        // Neither failed save may leave this file behind.
        EXPECT_FALSE(FileExists(path + ".tmp"));
        // A folder on the way that is really a regular file.
        ASSERT_TRUE(WriteFileBytes(dir.File("plain"), "x"));
        const std::string inFile = dir.File("plain") + "/" + c.name;
        LogCapture log;
        EXPECT_FALSE(plugin.Save(inFile.c_str(), image.get(), nullptr));
        EXPECT_TRUE(log.Has(std::string(c.who) + " Could not save " + inFile));
    }
}

} // namespace
} // namespace VQ::Graphic
