/*
 * Compares drawn pictures with stored ones and reports how they differ. A picture is matched by
 * size first, then by counting the pixels that are off, and passes when few enough are. On a
 * mismatch the actual picture and a diff are saved and named in the failure message. In update
 * mode the picture is written as the new golden instead and nothing is compared. The quiet
 * comparisons use the same count and limit but write no files.
 */
#include "Golden.h"

#include "grafik/CFormatTGA.h"
#include "support/TestFlags.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace quarnel::test {
namespace {

constexpr int kChannelTolerance = 2;
// 0.1 % of the pixels.
constexpr int kPermille = 1;

// Looks at the three low bytes and so leaves alpha out. The bytes are made signed before
// subtracting, or a darker first pixel would wrap around to a huge difference. Channels of 100 and
// 102 are close, 100 and 103 are not.
bool Close(uint32_t a, uint32_t b) {
    for (const int shift : {0, 8, 16}) {
        const int difference =
            static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(difference) > kChannelTolerance) {
            return false;
        }
    }
    return true;
}

bool SavePicture(const std::string& path, const Picture& picture) {
    VQ::Graphic::ImageData image;
    if (!image.CreateData(picture.width, picture.height, VQ::Graphic::ImageData::IF_R8G8B8)) {
        return false;
    }
    for (int y = 0; y < picture.height; ++y) {
        uint8_t* row = image.RowData(y);
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t pixel = picture.At(x, y);
            // The lowest byte, blue, goes first: pixel 0x112233 is stored as 0x33, 0x22, 0x11.
            row[x * 3] = static_cast<uint8_t>(pixel);
            row[x * 3 + 1] = static_cast<uint8_t>(pixel >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(pixel >> 16);
        }
    }
    VQ::Graphic::CFormatTGA tga;
    return tga.Save(path.c_str(), &image, nullptr);
}

// Differences in red over the actual picture darkened.
Picture DiffOf(const Picture& actual, const Picture& golden) {
    Picture diff = actual;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            uint32_t& pixel = diff.pixels[static_cast<size_t>(y) * actual.width + x];
            // The golden may be smaller, or empty when it did not load, so the bounds are tested
            // before At reads it. Pixels outside the golden come out red.
            const bool same =
                x < golden.width && y < golden.height && Close(actual.At(x, y), golden.At(x, y));
            // Shifting the whole pixel quarters the three channels at once, and the mask clears
            // the bits that slid down from the channel above: 0xFF8040 becomes 0x3FE010, then
            // 0x3F2010.
            pixel = same ? (actual.At(x, y) >> 2) & 0x3F3F3F : 0xFF0000;
        }
    }
    return diff;
}

// Pictures of the same size.
size_t PixelsOff(const Picture& a, const Picture& b) {
    size_t off = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            off += Close(a.At(x, y), b.At(x, y)) ? 0 : 1;
        }
    }
    return off;
}

bool FewOff(size_t off, const Picture& picture) {
    // Multiplied out to stay in whole numbers: of the 307200 pixels of a 640 x 480 picture, 307
    // may be off and 308 may not.
    return off * 1000 <= picture.pixels.size() * kPermille;
}

std::string GoldenPath(const std::string& name) {
    return std::string(QUARNEL_GOLDEN_DIR) + "/" + name + ".tga";
}

::testing::AssertionResult Mismatch(const std::string& name, const Picture& actual,
                                    const Picture& golden, const std::string& why) {
    const std::filesystem::path folder(QUARNEL_GOLDEN_FAILURES);
    std::filesystem::create_directories(folder);
    const std::string actualPath = (folder / (name + "-actual.tga")).string();
    const std::string diffPath = (folder / (name + "-diff.tga")).string();
    SavePicture(actualPath, actual);
    SavePicture(diffPath, DiffOf(actual, golden));
    return ::testing::AssertionFailure()
           << name << ": " << why << "; see " << actualPath << " and " << diffPath;
}

} // namespace

Picture LoadPicture(const std::string& path) {
    VQ::Graphic::CFormatTGA tga;
    // The caller owns the loaded image, so the pointer frees it on both ways out.
    const std::unique_ptr<VQ::Graphic::ImageData> image(tga.LoadImage(path.c_str()));
    Picture picture;
    if (image == nullptr) {
        return picture;
    }
    picture.width = image->Width();
    picture.height = image->Height();
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Appended row by row from y = 0, the order in which Picture::At computes its index.
            picture.pixels.push_back(image->GetPixelRGB(x, y));
        }
    }
    return picture;
}

::testing::AssertionResult MatchesGolden(const std::string& name, const Picture& picture) {
    if (UpdateGoldens()) {
        return SavePicture(GoldenPath(name), picture)
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "cannot write " << GoldenPath(name);
    }
    const Picture golden = LoadPicture(GoldenPath(name));
    // A golden that did not load is 0 x 0 and fails here. The sizes must agree before the count,
    // which reads both pictures with the first one's bounds.
    if (golden.width != picture.width || golden.height != picture.height) {
        return Mismatch(name, picture, golden, "no golden of this size");
    }
    const size_t off = PixelsOff(picture, golden);
    if (!FewOff(off, picture)) {
        return Mismatch(name, picture, golden, std::to_string(off) + " pixels differ");
    }
    return ::testing::AssertionSuccess();
}

bool LooksAlike(const Picture& a, const Picture& b) {
    // The size tests come first so that the pixel count is not reached for pictures of different
    // sizes.
    return a.width == b.width && a.height == b.height && FewOff(PixelsOff(a, b), a);
}

bool LooksLikeGolden(const std::string& name, const Picture& picture) {
    return LooksAlike(picture, LoadPicture(GoldenPath(name)));
}

// Counts exact differences, without the tolerance of the golden comparison, so a channel off by 1
// is listed here.
std::string Differences(const Picture& a, const Picture& b) {
    std::string out;
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            // The counter goes up for each differing pixel, also after the eighth, so the total
            // stays right while the list stays short.
            if (a.At(x, y) != b.At(x, y) && ++count <= 8) {
                out += std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(a.At(x, y)) + " / " + std::to_string(b.At(x, y)) + "; ";
            }
        }
    }
    return std::to_string(count) + " pixels differ: " + out;
}

} // namespace quarnel::test
