#pragma once

// Image files written by the program's own writers, for the tests that load
// pictures: TGA for 32 bits, BMP for a palette, whose entry i is
// (i + 10, i + 20, i + 30).

#include "grafik/ImageData.h"
#include "grafik/ImageFormatManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel::test {

inline std::string WriteImageFile(const TempDir& dir, const std::string& name, int32_t width,
                                  int32_t height, uint32_t format) {
    using VQ::Graphic::ImageData;
    ImageData image;
    EXPECT_TRUE(image.CreateData(width, height, format));
    VQ::Graphic::Palette* palette = image.GetPalette();
    for (uint32_t i = 0; i < palette->Entries(); ++i) {
        palette->SetColor(i, static_cast<uint8_t>(i + 10), static_cast<uint8_t>(i + 20),
                          static_cast<uint8_t>(i + 30));
    }
    const std::string path = dir.File(name);
    const char* plugin = format == ImageData::IF_A8R8G8B8 ? "TGA Image" : "BMP Image";
    const auto& formats = VQ::Graphic::ImageFormatManager::Instance()->Formats();
    EXPECT_EQ(formats.count(plugin), 1u);
    EXPECT_TRUE(formats.at(plugin)->Save(path.c_str(), &image, nullptr));
    return path;
}

} // namespace quarnel::test
