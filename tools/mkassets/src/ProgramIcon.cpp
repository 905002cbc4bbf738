/*
 * Draws the gem at each icon size, packs the pixels as Windows icon images together with the group
 * that lists them, and prints both as C++ source text. DrawGem yields the pixels, IconImage turns
 * them into the stored bytes, and ProgramIcon adds group entry and image in the same pass so that
 * their order agrees. ProgramIconSource formats that result for WriteProgramIconSource to put in a
 * file.
 */
#include "assetgen/ProgramIcon.h"

#include "FileWriting.h"
#include "PixelArt.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace assetgen {
namespace {

constexpr int kSizes[] = {32, 16};
// Samples per pixel along each side.
constexpr int kSamples = 4;

// The gem's colour at (u, v), with (0, 0) at the centre and the tips at
// +-1 up and down; nothing outside it. As tall as the mesh and as wide.
bool GemAt(double u, double v, uint32_t& rgb) {
    constexpr double kWidth = 16.0 / 19.0;
    constexpr double kOutline = 0.12;
    // The points where this sum is at most 1 form a diamond with its side tips at u = +-16/19,
    // about 0.84.
    const double reach = std::abs(u) / kWidth + std::abs(v);
    if (reach > 1.0) {
        return false;
    }
    // The right half adds 1 and the lower half adds 2, because v grows downwards: (0.1, 0.1) takes
    // facet 3.
    rgb = reach > 1.0 - kOutline ? kGemOutline : kGemFacets[(u >= 0 ? 1 : 0) + (v >= 0 ? 2 : 0)];
    return true;
}

// 0xAARRGGBB, row by row from the top; edges take the share of samples
// the gem covers.
std::vector<uint32_t> DrawGem(int size) {
    std::vector<uint32_t> pixels;
    const double half = size / 2.0;
    // Leaves a small margin: at size 32 the scale is 15.04, so the tips end about one pixel from
    // the edge.
    const double scale = half * 0.94;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint32_t sums[3] = {0, 0, 0};
            uint32_t covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit in the middle of their sub-cells, at 0.125, 0.375, 0.625 and
                    // 0.875 of a pixel.
                    const double u = (x + (sx + 0.5) / kSamples - half) / scale;
                    const double v = (y + (sy + 0.5) / kSamples - half) / scale;
                    uint32_t rgb = 0;
                    if (GemAt(u, v, rgb)) {
                        ++covered;
                        for (int c = 0; c < 3; ++c) {
                            sums[c] += (rgb >> (16 - 8 * c)) & 0xFF;
                        }
                    }
                }
            }
            uint32_t pixel = 0;
            if (covered != 0) {
                // Colours are averaged over the covered samples alone, so an edge pixel keeps the
                // gem's colour and fades through alpha: 4 of 16 samples give 63. A single sample
                // still gives 15, so no touched pixel ends with alpha 0.
                const uint32_t alpha = covered * 255 / (kSamples * kSamples);
                pixel = alpha << 24 | sums[0] / covered << 16 | sums[1] / covered << 8 |
                        sums[2] / covered;
            }
            pixels.push_back(pixel);
        }
    }
    return pixels;
}

void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

std::string IconImage(int size, const std::vector<uint32_t>& pixels) {
    // Mask rows are padded to whole 32-bit words, which makes 4 bytes for both 16 and 32 pixels.
    const uint32_t maskStride = (static_cast<uint32_t>(size) + 31) / 32 * 4;
    const uint32_t colourBytes = static_cast<uint32_t>(size * size * 4);
    std::string bytes;
    // The header gives twice the height because the colour rows and the mask rows count as one
    // stacked bitmap.
    for (const uint32_t field :
         {40u, static_cast<uint32_t>(size), static_cast<uint32_t>(size * 2)}) {
        PutLe(bytes, field, 4);
    }
    PutLe(bytes, 1, 2);  // planes
    PutLe(bytes, 32, 2); // bits
    PutLe(bytes, 0, 4);  // no compression
    PutLe(bytes, colourBytes + maskStride * static_cast<uint32_t>(size), 4);
    for (int i = 0; i < 4; ++i) {
        PutLe(bytes, 0, 4);
    }
    // Rows are stored from the bottom up, and the mask below has to follow the same order.
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            PutLe(bytes, pixels[static_cast<size_t>(y * size + x)], 4);
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        std::string row(maskStride, '\0');
        for (int x = 0; x < size; ++x) {
            if (pixels[static_cast<size_t>(y * size + x)] >> 24 == 0) {
                // A set bit means transparent, with the leftmost pixel in the highest bit: x = 10
                // sets 0x20 in byte 1.
                row[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
            }
        }
        bytes += row;
    }
    return bytes;
}

void AppendArray(std::string& source, const std::string& name, const std::string& bytes) {
    source += "const unsigned char " + name + "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
        char hex[8];
        // Without the inner cast a negative char would be sign-extended, and 0xF0 would print as
        // 0xfffffff0.
        std::snprintf(hex, sizeof hex, "0x%02x,",
                      static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
        source += i % 12 == 0 ? "\n    " : " ";
        source += hex;
    }
    source += "\n};\n";
}

} // namespace

IconResources ProgramIcon() {
    IconResources icon;
    PutLe(icon.group, 0, 2);
    PutLe(icon.group, 1, 2); // icons
    PutLe(icon.group, static_cast<uint32_t>(std::size(kSizes)), 2);
    uint32_t id = 1;
    for (const int size : kSizes) {
        const std::string image = IconImage(size, DrawGem(size));
        icon.group += static_cast<char>(size);
        icon.group += static_cast<char>(size);
        PutLe(icon.group, 0, 2); // no colour count, reserved
        PutLe(icon.group, 1, 2);
        PutLe(icon.group, 32, 2);
        PutLe(icon.group, static_cast<uint32_t>(image.size()), 4);
        // Ids count from 1 in the order the images are pushed, so images[i] belongs to id i + 1.
        PutLe(icon.group, id++, 2);
        icon.images.push_back(image);
    }
    return icon;
}

std::string ProgramIconSource() {
    const IconResources icon = ProgramIcon();
    std::string source = "// Drawn by mkassets: the program's icon group and its images.\n"
                         "#include \"ProgramIcon.h\"\n\nnamespace quarnel {\nnamespace {\n\n";
    AppendArray(source, "kGroup", icon.group);
    std::string table;
    for (size_t i = 0; i < icon.images.size(); ++i) {
        const std::string name = "kImage" + std::to_string(i + 1);
        AppendArray(source, name, icon.images[i]);
        // The table refers to the arrays by name and sizeof, so it is gathered here and written
        // after them.
        table += "    {" + name + ", sizeof " + name + "},\n";
    }
    source += "\n} // namespace\n\nconst ResourceBytes kProgramIconGroup{kGroup, sizeof kGroup};\n"
              "const ResourceBytes kProgramIconImages[] = {\n" +
              table + "};\nconst std::size_t kProgramIconImageCount = " +
              std::to_string(icon.images.size()) + ";\n\n} // namespace quarnel\n";
    return source;
}

bool WriteProgramIconSource(const std::string& path) {
    return WriteBytes(path, ProgramIconSource());
}

} // namespace assetgen
