// TGA and BMP decoding against stb_image on the same files, which our own
// writers (and a run-length encoder here) made. Debian's stb_image predates
// several of its security fixes: it reads nothing else.

#include "grafik/CFormatBMP.h"
#include "grafik/CFormatTGA.h"
#include "grafik/ImageData.h"
#include "grafik/ImageFormatManager.h"
#include "grafik/ImageSet.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
// stb_image is built with our flags, its own warnings silenced: it is not
// our code to mend.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using VQ::Graphic::ImageData;
using VQ::Graphic::ImageSet;

// Writes test pictures with the program's own TGA and BMP writers, derives run-length versions
// from those files, and times several ways of decoding them. Static initialisation registers the
// rows; the files themselves are made when a benchmark first calls Check, through Samples. Check
// compares the decoded pixels with a second reading before timing starts and remembers the names
// that passed. The encoders and comparisons rely on pictures of kSide by kSide pixels, so a change
// of size affects them all.
constexpr int32_t kSide = 1024;
constexpr size_t kTgaHeader = 18;
// A map of 256 entries with three bytes each, as a file with a 24-bit colour map stores it.
constexpr size_t kTgaMapBytes = 256 * 3;

void Require(bool holds, const std::string& item, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "bench: %s: %s\n", item.c_str(), what);
        std::exit(1);
    }
}

// Gradients in steps of eight pixels, flat blocks and noise, one band each,
// so run-length rows hold both runs and literals.
uint32_t MixedPixel(int32_t x, int32_t y, uint32_t& seed) {
    if (y < kSide / 3) {
        // No field outgrows its byte: within this band x / 8 reaches 127, y / 4 reaches 85 and (x
        // + y) / 16 also 85. The pixel at x 100, y 40 becomes 0xFF0C0A08.
        return 0xFF000000u | static_cast<uint32_t>((x / 8) << 16 | (y / 4) << 8 | (x + y) / 16);
    }
    if (y < 2 * kSide / 3) {
        // The divisions give all pixels of a 32 x 32 block the same number, hence one colour. The
        // mask below keeps the product out of the alpha byte.
        const auto block = static_cast<uint32_t>(x / 32 * 7 + y / 32 * 13);
        return 0xFF000000u | (block * 0x2F1B07u & 0x00FFFFFFu);
    }
    // The seed moves on with each noise pixel, so the picture depends on visiting pixels row by
    // row. The shift leaves the top byte empty, which gives noise an alpha of 0x80 where the other
    // bands have 0xFF.
    seed = seed * 1103515245u + 12345u;
    return seed >> 8 | 0x80000000u;
}

// Formats with 32 bits are filled directly. The others start from the same A8R8G8B8 picture with
// the same seed, so the samples of different formats show the same bands.
std::unique_ptr<ImageData> MixedImage(uint32_t format) {
    const bool direct = format == ImageData::IF_A8R8G8B8 || format == ImageData::IF_X8R8G8B8;
    auto argb = std::make_unique<ImageData>();
    argb->CreateData(kSide, kSide, direct ? format : ImageData::IF_A8R8G8B8);
    uint32_t seed = 99;
    for (int32_t y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(argb->RowData(y));
        for (int32_t x = 0; x < kSide; ++x) {
            row[x] = MixedPixel(x, y, seed);
        }
    }
    if (direct) {
        return argb;
    }
    if (format != ImageData::IF_PALETTED_8) {
        // ConvertTo hands back a raw pointer, which the caller owns from here on.
        return std::unique_ptr<ImageData>(argb->ConvertTo(format));
    }
    // The indices follow the same bands; the map holds 256 distinct colours.
    auto indexed = std::make_unique<ImageData>();
    indexed->CreateData(kSide, kSide, ImageData::IF_PALETTED_8);
    VQ::Graphic::Palette palette(256);
    for (uint32_t i = 0; i < 256; ++i) {
        // Green wraps around at 256, but red equals the index, so no two entries can be the same
        // colour.
        palette.SetColor(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7),
                         static_cast<uint8_t>(255 - i));
    }
    indexed->SetPalette(palette);
    for (int32_t y = 0; y < kSide; ++y) {
        const auto* source = reinterpret_cast<const uint32_t*>(argb->RowData(y));
        for (int32_t x = 0; x < kSide; ++x) {
            // The cast keeps the low byte, which is blue XOR green. The gradient pixel 0xFF0C0A08
            // gets index 0x08 ^ 0x0A = 2.
            indexed->RowData(y)[x] = static_cast<uint8_t>(source[x] ^ source[x] >> 8);
        }
    }
    return indexed;
}

// Packets of up to 128 pixels over the whole pixel stream, across rows.
std::string TargaRunLength(const std::string& pixels, size_t bytesPerPixel) {
    std::string out;
    const size_t count = pixels.size() / bytesPerPixel;
    // Compares two pixels in place by their index, without making substrings.
    const auto same = [&](size_t a, size_t b) {
        return pixels.compare(a * bytesPerPixel, bytesPerPixel, pixels, b * bytesPerPixel,
                              bytesPerPixel) == 0;
    };
    size_t at = 0;
    while (at < count) {
        size_t run = 1;
        while (at + run < count && run < 128 && same(at, at + run)) {
            ++run;
        }
        if (run > 1) {
            // The high bit marks a run and the low seven bits hold the length less one, so 128
            // pixels, the longest run, give 0xFF.
            out += static_cast<char>(0x80 | (run - 1));
            out.append(pixels, at * bytesPerPixel, bytesPerPixel);
            at += run;
            continue;
        }
        size_t literal = 1;
        // The literal stops before a pixel that equals its successor, leaving that pair to the
        // next run packet. The last pixel has no successor and is taken in.
        while (at + literal < count && literal < 128 &&
               !(at + literal + 1 < count && same(at + literal, at + literal + 1))) {
            ++literal;
        }
        out += static_cast<char>(literal - 1);
        out.append(pixels, at * bytesPerPixel, literal * bytesPerPixel);
        at += literal;
    }
    return out;
}

// Type 9 or 10 from an uncompressed file of type 1 or 2; type 11 from the
// colour-mapped file's indices read as grey levels.
std::string TargaCompressed(const std::string& file, uint8_t type, size_t bytesPerPixel) {
    std::string header = file.substr(0, kTgaHeader);
    // The first header byte is the length of the field between header and map. The cast keeps
    // lengths above 127 from turning negative where char is signed.
    size_t pixelsAt = kTgaHeader + static_cast<uint8_t>(file[0]);
    std::string map;
    // The pixels start behind the map, so it has to be skipped even for type 11, which then drops
    // it.
    if (header[1] == 1) {
        map = file.substr(pixelsAt, kTgaMapBytes);
        pixelsAt += kTgaMapBytes;
    }
    header[2] = static_cast<char>(type);
    if (type == 11) {
        // Clears bytes 1 to 7: map type, image type and map description. That wipes the type
        // stored just above, so it is written again.
        std::fill(header.begin() + 1, header.begin() + 8, '\0');
        header[2] = static_cast<char>(type);
        map.clear();
    }
    return header + map + TargaRunLength(file.substr(pixelsAt), bytesPerPixel);
}

// Lowest byte first, the order BMP headers use: 0x01020304 is stored as 04 03 02 01. The four
// bytes must already exist in the string.
void Store32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// The reverse of Store32, starting from the highest byte. Without the cast, bytes from 0x80 up
// would be sign-extended and spoil the value.
uint32_t Load32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

// RLE8 of an uncompressed 8-bit file: runs where pixels repeat, literal
// stretches of 3 to 255 otherwise, an end of line per row and the end mark.
std::string BitmapRunLength(const std::string& file) {
    // Offset 10 of a BMP file holds the position of the pixel data; everything before it, palette
    // included, is copied to the new file later.
    const size_t pixelsAt = Load32(file, 10);
    // Rows are padded to a multiple of four bytes. 1024 is one already: 1027 with the low two bits
    // cleared is 1024 again.
    const size_t stride = (kSide + 3) & ~size_t{3};
    std::string out;
    for (size_t y = 0; y < kSide; ++y) {
        const std::string row = file.substr(pixelsAt + y * stride, kSide);
        size_t x = 0;
        while (x < row.size()) {
            size_t run = 1;
            while (x + run < row.size() && run < 255 && row[x + run] == row[x]) {
                ++run;
            }
            // Fewer than three remaining pixels must be written as runs, because a zero byte
            // followed by 0, 1 or 2 is a command in RLE8 and not a literal count.
            if (run >= 2 || row.size() - x < 3) {
                out += static_cast<char>(run);
                out += row[x];
                x += run;
                continue;
            }
            size_t literal = 1;
            while (x + literal < row.size() && literal < 255 &&
                   !(x + literal + 1 < row.size() && row[x + literal] == row[x + literal + 1])) {
                ++literal;
            }
            // A stretch too short for a literal goes out as a run of one pixel, and the scan
            // resumes at the next. The row ABCC gives 01 A, 01 B, 02 C.
            if (literal < 3) {
                out += '\x01';
                out += row[x];
                x += 1;
                continue;
            }
            out += '\0';
            out += static_cast<char>(literal);
            out.append(row, x, literal);
            // Literal stretches must fill whole 16-bit words, so an odd count gets one padding
            // byte that the count leaves out.
            if (literal % 2 == 1) {
                out += '\0';
            }
            x += literal;
        }
        // The explicit length is needed: a string built from the bare literal would end at the
        // first zero and be empty.
        out += std::string("\0\0", 2);
    }
    out += std::string("\0\1", 2);
    std::string header = file.substr(0, pixelsAt);
    // Offset 30 takes the compression, 1 for RLE8, offset 34 the size of the compressed pixels and
    // offset 2 that of the whole file. The position of the pixels stays valid since the header
    // part keeps its length.
    Store32(header, 30, 1);
    Store32(header, 34, static_cast<uint32_t>(out.size()));
    Store32(header, 2, static_cast<uint32_t>(header.size() + out.size()));
    return header + out;
}

// Where a test file lies, which reader it needs and how Check has to compare it.
struct Sample {
    std::string path;
    bool bitmap = false;
    // stb widens 5-bit fields its own way: those compare on their top bits.
    int fieldShift = 0;
    // Which sample's pixels an RLE bitmap, which stb cannot read, must match.
    std::string sameAs;
};

const quarnel::test::TempDir& Folder() {
    static const quarnel::test::TempDir dir;
    return dir;
}

// The uncompressed files come first, since the run-length versions are made from their bytes as
// read back from disk.
std::map<std::string, Sample> MakeSamples() {
    std::map<std::string, Sample> samples;
    const struct {
        const char* name;
        uint32_t format;
        bool bitmap;
    } written[] = {
        {"tga_8", ImageData::IF_PALETTED_8, false}, {"tga_16", ImageData::IF_X1R5G5B5, false},
        {"tga_24", ImageData::IF_R8G8B8, false},    {"tga_32", ImageData::IF_A8R8G8B8, false},
        {"bmp_8", ImageData::IF_PALETTED_8, true},  {"bmp_16", ImageData::IF_X1R5G5B5, true},
        {"bmp_24", ImageData::IF_R8G8B8, true},     {"bmp_32", ImageData::IF_X8R8G8B8, true}};
    for (const auto& file : written) {
        const std::string path =
            Folder().File(std::string(file.name) + (file.bitmap ? ".bmp" : ".tga"));
        const auto image = MixedImage(file.format);
        bool saved = false;
        if (file.bitmap) {
            saved = VQ::Graphic::CFormatBMP().Save(path.c_str(), image.get(), nullptr);
        } else {
            saved = VQ::Graphic::CFormatTGA().Save(path.c_str(), image.get(), nullptr);
        }
        Require(saved, file.name, "could not be written");
        // A shift of 3 leaves the five stored bits. A field of 16 may widen to 128 or to 132
        // depending on the method, and both give 16 after the shift.
        samples[file.name] = {path, file.bitmap, file.format == ImageData::IF_X1R5G5B5 ? 3 : 0, ""};
    }
    const auto compressed = [&](const char* name, const std::string& bytes, bool bitmap,
                                const char* sameAs) {
        const std::string path = Folder().File(std::string(name) + (bitmap ? ".bmp" : ".tga"));
        Require(quarnel::test::WriteFileBytes(path, bytes), name, "could not be written");
        samples[name] = {path, bitmap, 0, sameAs};
    };
    const std::string mapped = quarnel::test::ReadFileBytes(samples["tga_8"].path);
    compressed("tga_rle_9", TargaCompressed(mapped, 9, 1), false, "");
    compressed("tga_rle_10",
               TargaCompressed(quarnel::test::ReadFileBytes(samples["tga_32"].path), 10, 4), false,
               "");
    compressed("tga_rle_11", TargaCompressed(mapped, 11, 1), false, "");
    compressed("bmp_rle8", BitmapRunLength(quarnel::test::ReadFileBytes(samples["bmp_8"].path)),
               true, "bmp_8");
    return samples;
}

// Made once, on first use. The map is constant afterwards, so references into it hold for the
// length of a benchmark.
const std::map<std::string, Sample>& Samples() {
    static const std::map<std::string, Sample> samples = MakeSamples();
    return samples;
}

// Calls the reader directly by the sample's flag, so these rows leave out the manager's search.
// The returned set belongs to the caller, and a null pointer means that reading failed.
std::unique_ptr<ImageSet> LoadOurs(const Sample& sample) {
    if (sample.bitmap) {
        return std::unique_ptr<ImageSet>(VQ::Graphic::CFormatBMP().LoadSet(sample.path.c_str()));
    }
    return std::unique_ptr<ImageSet>(VQ::Graphic::CFormatTGA().LoadSet(sample.path.c_str()));
}

// Our image as 32-bit colours, so palettes and 16-bit fields compare.
std::unique_ptr<ImageData> Colours(const ImageSet& set) {
    const ImageData* image = set.FrameImage(0, 0);
    if (image == nullptr || image->ImageFormat() == ImageData::IF_ALPHA_8) {
        return nullptr;
    }
    return std::unique_ptr<ImageData>(image->ConvertTo(ImageData::IF_A8R8G8B8));
}

// Every pixel's channels against stb's top-down RGB(A) or grey output.
bool SamePixels(const ImageSet& ours, const uint8_t* stb, int channels, int shift) {
    const ImageData* image = ours.FrameImage(0, 0);
    const bool grey = channels == 1;
    const auto colours =
        grey && image->ImageFormat() == ImageData::IF_ALPHA_8 ? nullptr : Colours(ours);
    // Alpha counts just where both sides have it: stb must deliver four channels and our image
    // must be A8R8G8B8.
    const bool alpha = channels == 4 && image->ImageFormat() == ImageData::IF_A8R8G8B8;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            // stb packs its rows without padding, so the offset follows from the width alone; our
            // own rows are looked up through RowData.
            const uint8_t* theirs = stb + (size_t(y) * kSide + x) * channels;
            if (colours == nullptr) {
                if (image->RowData(y)[x] != theirs[0]) {
                    return false;
                }
                continue;
            }
            const uint8_t* mine = colours->RowData(y) + size_t(x) * 4;
            // A8R8G8B8 lies in memory as blue, green, red, alpha, while stb delivers red first.
            const uint8_t expected[4] = {mine[2], mine[1], mine[0], mine[3]};
            const int compared = grey ? 1 : (alpha ? 4 : 3);
            for (int c = 0; c < compared; ++c) {
                if (expected[c] >> shift != theirs[c] >> shift) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool SameImage(const ImageSet& a, const ImageSet& b) {
    const auto first = Colours(a);
    const auto second = Colours(b);
    // The byte count comes from the first image alone, so both must have the same dimensions.
    // Alpha takes part in this comparison.
    return first != nullptr && second != nullptr &&
           std::memcmp(first->Data(), second->Data(), static_cast<size_t>(first->DataSize())) == 0;
}

// Before any timing: ours reads the file, and stb (or, for RLE bitmaps,
// our reading of the uncompressed file) agrees on every pixel.
void Check(const std::string& name) {
    // The library calls a benchmark function repeatedly while it looks for an iteration count.
    // Remembering the names spares the later calls the full comparison.
    static std::map<std::string, bool> checked;
    if (checked[name]) {
        return;
    }
    const Sample& sample = Samples().at(name);
    const auto ours = LoadOurs(sample);
    Require(ours != nullptr && ours->FrameImage(0, 0) != nullptr, name, "our reader failed");
    if (!sample.sameAs.empty()) {
        const auto reference = LoadOurs(Samples().at(sample.sameAs));
        Require(reference != nullptr && SameImage(*ours, *reference), name,
                "the pixels differ from the uncompressed file");
    } else {
        int w = 0;
        int h = 0;
        int n = 0;
        // The final 0 asks stb for the channels the file has, and n receives their number, which
        // SamePixels uses as its step.
        uint8_t* pixels = stbi_load(sample.path.c_str(), &w, &h, &n, 0);
        // SamePixels walks kSide x kSide pixels of this buffer without looking at its size, so the
        // dimensions are settled first.
        Require(pixels != nullptr && w == kSide && h == kSide, name, "stb_image failed");
        const bool same = SamePixels(*ours, pixels, n, sample.fieldShift);
        stbi_image_free(pixels);
        Require(same, name, "the pixels differ from stb_image's");
    }
    // The page cache holds the file from here on.
    quarnel::test::ReadFileBytes(sample.path);
    checked[name] = true;
}

// Counts pixels instead of bytes, so that rows for different formats and file sizes can be
// compared.
void SetPixels(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void DecodeOurs(benchmark::State& state, const std::string& name) {
    Check(name);
    const Sample& sample = Samples().at(name);
    for (auto _ : state) {
        // The set is destroyed at the end of each pass, so freeing it is timed, just as
        // stbi_image_free is in the stb rows.
        const auto set = LoadOurs(sample);
        benchmark::DoNotOptimize(set.get());
    }
    SetPixels(state);
}

void DecodeStb(benchmark::State& state, const std::string& name) {
    Check(name);
    const std::string& path = Samples().at(name).path;
    for (auto _ : state) {
        int w = 0;
        int h = 0;
        int n = 0;
        uint8_t* pixels = stbi_load(path.c_str(), &w, &h, &n, 0);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    SetPixels(state);
}

// The whole file in one read of its size.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fseek(file, 0, SEEK_END);
        bytes.resize(static_cast<size_t>(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    return bytes;
}

// stb's own file reading is slow: the file read in one go, then decoded.
void DecodeStbFromMemory(benchmark::State& state, const std::string& name) {
    Check(name);
    const std::string& path = Samples().at(name).path;
    for (auto _ : state) {
        // Reading and allocating stay inside the loop, so this row still covers the whole way from
        // file to pixels.
        const std::vector<uint8_t> bytes = ReadWholeFile(path);
        int w = 0;
        int h = 0;
        int n = 0;
        uint8_t* pixels =
            stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 0);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    SetPixels(state);
}

// The baseline of the rows stb cannot read: copying the decoded pixels once.
void DecodeMemcpy(benchmark::State& state, const std::string& name) {
    Check(name);
    // The image pointer belongs to this set, which therefore has to live until the loop is done.
    const auto set = LoadOurs(Samples().at(name));
    const ImageData* image = set->FrameImage(0, 0);
    const auto bytes = static_cast<size_t>(image->DataSize());
    std::vector<uint8_t> target(bytes, 1);
    for (auto _ : state) {
        std::memcpy(target.data(), image->Data(), bytes);
        benchmark::ClobberMemory();
    }
    SetPixels(state);
}

// The program's road: the manager finds the plug-in by the file first.
void DecodeManager(benchmark::State& state, const std::string& name) {
    Check(name);
    const std::string& path = Samples().at(name).path;
    VQ::Graphic::ImageFormatManager* manager = VQ::Graphic::ImageFormatManager::Instance();
    for (auto _ : state) {
        // LoadImage gives a raw pointer; the unique_ptr frees the image within the timed pass.
        const std::unique_ptr<ImageData> image(manager->LoadImage(path.c_str()));
        Require(image != nullptr, name, "the manager found no reader");
        benchmark::DoNotOptimize(image.get());
    }
    SetPixels(state);
}

// The joined name is a temporary that ends with this statement, which is fine because the library
// copies the name and the argument.
void Register(const char* kind, void (*function)(benchmark::State&, const std::string&),
              const std::string& name) {
    benchmark::RegisterBenchmark((std::string(kind) + "/" + name).c_str(), function, name)
        ->Unit(benchmark::kMillisecond);
}

// The initialiser runs before main, so the rows are known when the library starts. It touches no
// sample, so files are not made at this stage.
const int kRegistered = [] {
    for (const char* name : {"tga_8", "tga_16", "tga_24", "tga_32", "tga_rle_9", "tga_rle_10",
                             "tga_rle_11", "bmp_8", "bmp_16", "bmp_24", "bmp_32"}) {
        Register("DecodeOurs", DecodeOurs, name);
        Register("DecodeStb", DecodeStb, name);
    }
    for (const char* name : {"tga_24", "tga_32"}) {
        Register("DecodeStbFromMemory", DecodeStbFromMemory, name);
    }
    // stb has no row for this file, so the plain copy of its decoded pixels stands beside it for
    // comparison.
    Register("DecodeOurs", DecodeOurs, "bmp_rle8");
    Register("DecodeMemcpy", DecodeMemcpy, "bmp_rle8");
    Register("DecodeManager", DecodeManager, "tga_32");
    return 0;
}();

} // namespace
