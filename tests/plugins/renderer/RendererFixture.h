#pragma once

// A renderer on a 64 x 48 window of its own, with an image loader that
// knows TGA and BMP files, as the program sets it up.

#include "Golden.h"

#include "foundation/Environment.h"
#include "grafik/CFormatBMP.h"
#include "grafik/CFormatTGA.h"
#include "grafik/ImageFormatManager.h"
#include "renderer/CGLRenderer.h"
#include "support/TempDir.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnel::test {

inline constexpr int kTargetWidth = 64;
inline constexpr int kTargetHeight = 48;

class RendererTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Presents what was drawn and reads it back.
    Picture Frame();
    // A TGA file in the fixture's folder, of 0xAARRGGBB pixels row by row,
    // 32 bits deep or, with `alpha` false, 24.
    std::string WriteImage(const std::string& name, int width, int height,
                           const std::vector<uint32_t>& pixels, bool alpha = true);

    TestWindow m_Window{kTargetWidth, kTargetHeight};
    TempDir m_Files;
    VQ::Graphic::CFormatBMP m_Bmp;
    VQ::Graphic::CFormatTGA m_Tga;
    VQ::Graphic::ImageFormatManager m_Loader;
    VQ::Service::Environment m_Environment;
    Brakko::CGLRenderer m_Renderer;
};

} // namespace quarnel::test
