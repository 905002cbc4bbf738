#include "ProgramFolder.h"

#include "assetgen/FontSheet.h"
#include "frame/FontGrid.h"
#include "grafik/ImageFormatManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

namespace {

using Brakko::FontGrid::kCells;
using quarnel::test::FileStem;
using quarnel::test::ProgramFile;
using VQ::Graphic::ImageData;

struct FontCase {
    const char* file;
    assetgen::FontStyle style;
    int width;
    int height;
};

constexpr FontCase kFonts[] = {
    // Its line height must fit the editor's 10-pixel lines.
    {"images/font.tga", assetgen::kGuiFont, 128, 160},
    {"images/gamefont.tga", assetgen::kGameFont, 256, 256},
};

void PrintTo(const FontCase& font, std::ostream* out) { *out << font.file; }

// Read by the plug-in the renderer's LoadFont goes through.
std::unique_ptr<ImageData> LoadThroughTga(const std::string& path) {
    const auto& formats = VQ::Graphic::ImageFormatManager::Instance()->Formats();
    const auto tga = formats.find("TGA Image");
    if (tga == formats.end() || !tga->second->IsFileOfType(path.c_str())) {
        return nullptr;
    }
    return std::unique_ptr<ImageData>(tga->second->LoadImage(path.c_str()));
}

// The ink box of one cell in cell coordinates; empty when the cell is all key.
struct InkBox {
    int left = 1 << 30;
    int right = -1;
    int top = 1 << 30;
    int bottom = -1;
    bool Empty() const { return right < 0; }
};

class FontSheet : public ::testing::TestWithParam<FontCase> {
protected:
    void SetUp() override {
        m_Sheet = LoadThroughTga(ProgramFile(GetParam().file));
        ASSERT_NE(m_Sheet, nullptr);
    }

    const assetgen::FontStyle& Style() const { return GetParam().style; }

    uint32_t At(unsigned code, int x, int y) const {
        return m_Sheet->GetPixel(static_cast<int>(code % kCells) * Style().cellWidth + x,
                                 static_cast<int>(code / kCells) * Style().cellHeight + y);
    }

    // Everything that is not key: ink and, on the outlined font, outline.
    InkBox Drawn(unsigned code) const {
        InkBox box;
        for (int y = 0; y < Style().cellHeight; ++y) {
            for (int x = 0; x < Style().cellWidth; ++x) {
                if (At(code, x, y) != Style().key) {
                    box = {std::min(box.left, x), std::max(box.right, x), std::min(box.top, y),
                           std::max(box.bottom, y)};
                }
            }
        }
        return box;
    }

    std::unique_ptr<ImageData> m_Sheet;
};

TEST_P(FontSheet, IsASixteenBySixteenGridOfTheStylesCells) {
    EXPECT_EQ(m_Sheet->Width(), GetParam().width);
    EXPECT_EQ(m_Sheet->Height(), GetParam().height);
    EXPECT_EQ(m_Sheet->BitsPerPixel(), 24);
}

// Monochrome glyphs: no pixel falls between glyph and key.
TEST_P(FontSheet, HoldsOnlyInkOutlineAndKey) {
    for (int y = 0; y < m_Sheet->Height(); ++y) {
        for (int x = 0; x < m_Sheet->Width(); ++x) {
            const uint32_t rgb = m_Sheet->GetPixel(x, y);
            const bool outline = Style().outlined && rgb == Style().outline;
            ASSERT_TRUE(rgb == Style().ink || rgb == Style().key || outline)
                << std::hex << rgb << " at " << std::dec << x << ", " << y;
        }
    }
}

// Printable ASCII and the common Latin-1 letters are drawn, the control
// codes are not, and every glyph starts at the cell's left edge.
TEST_P(FontSheet, DrawsPrintableCodesLeftAligned) {
    for (unsigned code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const InkBox box = Drawn(code);
        const bool control = code < 33 || (code >= 127 && code < 161);
        if (control) {
            EXPECT_TRUE(box.Empty());
            continue;
        }
        const bool required = code < 127 || code == 0xC4 || code == 0xDF || code == 0xFC;
        if (required) {
            ASSERT_FALSE(box.Empty());
        }
        if (!box.Empty()) {
            EXPECT_EQ(box.left, 0);
        }
    }
}

// Glyphs without descenders share one baseline, and descenders fit the cell.
TEST_P(FontSheet, LettersStandOnOneBaseline) {
    const int baseline = Drawn('H').bottom;
    for (const char code : std::string("ABEHKMTXZ0123456789acemnoxz")) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Drawn(static_cast<unsigned char>(code)).bottom, baseline);
    }
    for (const char code : std::string("gjpqy")) {
        SCOPED_TRACE(code);
        EXPECT_GT(Drawn(static_cast<unsigned char>(code)).bottom, baseline);
    }
}

INSTANTIATE_TEST_SUITE_P(BothFonts, FontSheet, ::testing::ValuesIn(kFonts),
                         [](const auto& info) { return FileStem(info.param.file); });

// The outline rings the ink completely and stays inside the cell.
TEST(GameFont, EveryInkPixelIsRingedByInkOrOutline) {
    const assetgen::FontStyle& style = assetgen::kGameFont;
    const auto sheet = LoadThroughTga(ProgramFile("images/gamefont.tga"));
    ASSERT_NE(sheet, nullptr);
    for (int y = 0; y < sheet->Height(); ++y) {
        for (int x = 0; x < sheet->Width(); ++x) {
            if (sheet->GetPixel(x, y) != style.ink) {
                continue;
            }
            ASSERT_TRUE(x % style.cellWidth != 0 && x % style.cellWidth != style.cellWidth - 1 &&
                        y % style.cellHeight != 0 && y % style.cellHeight != style.cellHeight - 1)
                << x << ", " << y;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    ASSERT_NE(sheet->GetPixel(x + dx, y + dy), style.key) << x << ", " << y;
                }
            }
        }
    }
}

TEST(FontSheetDrawing, FailsOnAFileThatIsNoFont) {
    assetgen::Picture sheet(0, 0, 0);
    EXPECT_FALSE(
        assetgen::DrawFontSheet(ProgramFile("images/tiles.igf"), assetgen::kGuiFont, sheet));
    EXPECT_FALSE(assetgen::DrawFontSheet("/nonexistent/font.ttf", assetgen::kGuiFont, sheet));
}

} // namespace
