#pragma once

// Byte fixtures and plug-in access for the image-file tests.

#include "grafik/ImageFormatManager.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestFlags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace VQ::Graphic::test {

inline std::string Le16(uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}
inline std::string Le32(uint32_t v) { return Le16(v) + Le16(v >> 16); }

// The registered plug-in of the process.
inline CAbstractFormat& Plugin(const char* description) {
    CAbstractFormat* plugin = ImageFormatManager::Instance()->Formats().at(description);
    return *plugin;
}

inline std::unique_ptr<ImageData> Load(CAbstractFormat& plugin, const std::string& path) {
    return std::unique_ptr<ImageData>(plugin.LoadImage(path.c_str()));
}

// The packed rows, top row first.
inline std::string Rows(const ImageData& image) {
    std::string bytes;
    for (int32_t y = 0; y < image.Height(); ++y) {
        bytes.append(reinterpret_cast<const char*>(image.RowData(y)),
                     static_cast<size_t>(image.PackedBytesPerLine()));
    }
    return bytes;
}

// An image of the format whose packed bytes count up from `seed`.
inline std::unique_ptr<ImageData> Counting(uint32_t format, int32_t width, int32_t height,
                                           uint8_t seed = 1) {
    auto image = std::make_unique<ImageData>();
    EXPECT_TRUE(image->CreateData(width, height, format));
    uint8_t value = seed;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t i = 0; i < image->PackedBytesPerLine(); ++i) {
            image->RowData(y)[i] = value;
            value = static_cast<uint8_t>(value * 7 + 3);
        }
    }
    Palette* palette = image->GetPalette();
    for (uint32_t i = 0; i < palette->Entries(); ++i) {
        palette->SetColor(i, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                          static_cast<uint8_t>(i * 3));
    }
    return image;
}

// A fixture around one registered plug-in and one file in a fresh folder;
// the files it loads can become seeds of the plug-in's fuzz target.
class PluginFile : public ::testing::Test {
protected:
    PluginFile(const char* description, const char* fileName, const char* fuzzTarget)
        : m_Path(m_Dir.File(fileName)), m_Plugin(Plugin(description)), m_FuzzTarget(fuzzTarget) {}

    std::unique_ptr<ImageData> LoadBytes(const std::string& bytes, const char* seed = nullptr) {
        EXPECT_TRUE(quarnel::test::WriteFileBytes(m_Path, bytes));
        if (seed != nullptr) {
            quarnel::test::WriteFuzzSeed(m_FuzzTarget, seed, bytes);
        }
        return Load(m_Plugin, m_Path);
    }

    quarnel::test::TempDir m_Dir;
    const std::string m_Path;
    CAbstractFormat& m_Plugin;
    const std::string m_FuzzTarget;
};

} // namespace VQ::Graphic::test
