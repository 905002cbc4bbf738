#include "ProgramFolder.h"

#include "foundation/Environment.h"
#include "grafik/CFormatTGA.h"
#include "grafik/ImageFormatManager.h"
#include "renderer/CGLRenderer.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

namespace {

using quarnel::test::ProgramFile;

// The GL renderer on a window of its own, reading images as the program
// does, through the "ImageLoader" service.
class FontThroughRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        m_Loader.RegisterFormat("TGA Image", &m_Tga);
        m_Environment.SetService("ImageLoader", &m_Loader);
        ASSERT_NE(m_Window.Handle(), nullptr);
        ASSERT_TRUE(m_Renderer.Init(64, 48, 16, m_Window.Handle(), 0, &m_Environment));
    }
    void TearDown() override {
        m_Renderer.Release();
        m_Environment.RemoveService("ImageLoader");
    }

    quarnel::test::TestWindow m_Window{64, 48};
    VQ::Graphic::CFormatTGA m_Tga;
    VQ::Graphic::ImageFormatManager m_Loader;
    VQ::Service::Environment m_Environment;
    Brakko::CGLRenderer m_Renderer;
};

// The keys the game loads them with; the GUI's lines are 10 pixels apart.
TEST_F(FontThroughRenderer, BothFontsMeasureTheHudText) {
    const struct {
        const char* file;
        uint32_t key;
        int maxLineHeight;
    } fonts[] = {
        {"images/font.tga", 0xFF000000, 10},
        {"images/gamefont.tga", 0xFFFF00FF, 16},
    };
    for (const auto& font : fonts) {
        SCOPED_TRACE(font.file);
        const Brakko::BFont* loaded =
            m_Renderer.LoadFont(ProgramFile(font.file).c_str(), 34, font.key);
        ASSERT_NE(loaded, nullptr);
        const int width = loaded->TextWidth("Level: 1");
        EXPECT_GT(width, 0);
        EXPECT_LT(loaded->TextWidth("Level: "), width);
        EXPECT_GT(loaded->TextHeight(nullptr), 0);
        EXPECT_LE(loaded->TextHeight(nullptr), font.maxLineHeight);
    }
}

} // namespace
