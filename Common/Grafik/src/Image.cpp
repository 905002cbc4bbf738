/*
 * Loads, saves, converts and inspects raster images held as one packed pixel buffer plus an
 * optional list of transparent and opaque runs per row. The file readers share one pattern: a
 * BoundedReader feeds a temporary Image, which is swapped in once complete, while a failed read
 * leaves this image empty. Create makes the pixels with new, the list comes from GlobalAlloc, and
 * Reset frees both. Pixel access, run encoding and conversion use function pointers picked by
 * depth. Changing pixels or the transparent colour does not renew the list; Compress has to be
 * called again for that.
 */
#include "grafik/Image.h"

#include "BoundedReader.h"
#include "HandleStream.h"
#include "ImageBody.h"
#include "PixelBytes.h"
#include "foundation/DebugLog.h"
#include "foundation/SaveReplacing.h"
#include "platform/file.h"
#include "platform/memory.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace VQ::Graphic {
namespace {

// A run byte holds the transparent flag in its top bit and the length in the lower seven: 0x85 is
// 5 transparent pixels, 0x05 is 5 opaque ones.
constexpr uint8_t kTransparentRun = 0x80;
constexpr uint32_t kLongestRun = 127;

// GMEM_FIXED makes the returned handle the address itself, which is why ReleaseList can give the
// same pointer to GlobalFree.
uint8_t* AllocateList(uint64_t bytes) {
    return static_cast<uint8_t*>(
        plat::GlobalAlloc(plat::GMEM_FIXED | plat::GMEM_ZEROINIT, static_cast<size_t>(bytes)));
}

// One record per row, each row's runs adding up to the width; bytes after
// the last record are not looked at.
bool ListFitsImage(const uint8_t* list, uint64_t size, uint32_t width, uint32_t height) {
    uint64_t at = 0;
    for (uint32_t row = 0; row < height; ++row) {
        // Each advance of the offset is checked first, so it cannot pass the size and the unsigned
        // subtraction cannot wrap.
        if (size - at < 2) {
            return false;
        }
        const uint32_t runs = Load16(list + at);
        at += 2;
        if (size - at < runs) {
            return false;
        }
        uint64_t covered = 0;
        for (uint32_t i = 0; i < runs; ++i) {
            const uint32_t length = list[at + i] & kLongestRun;
            // Length bits of zero stand for the whole row. For a width of 300, the single byte
            // 0x80 covers 300 pixels, and so do 0x7F 0x7F 0x2E with 127 + 127 + 46.
            covered += length == 0 ? width : length;
        }
        at += runs;
        if (covered != width) {
            return false;
        }
    }
    return true;
}

using LoadPixel = uint32_t (*)(const uint8_t*);
using StorePixel = void (*)(uint8_t*, uint32_t);

uint32_t Load8(const uint8_t* p) { return p[0]; }
uint32_t LoadWord(const uint8_t* p) { return Load16(p); }
void Store8(uint8_t* p, uint32_t v) { p[0] = static_cast<uint8_t>(v); }

// Depths 15 and 16 share a loader because the pixel is moved as a whole word and its channels are
// not split here. Depths below 8 give null, which a caller must test for before using the pointer.
LoadPixel LoaderOf(uint8_t depth) {
    switch (depth) {
    case 8:
        return Load8;
    case 15:
    case 16:
        return LoadWord;
    case 24:
        return Load24;
    case 32:
        return Load32;
    default:
        return nullptr;
    }
}

StorePixel StorerOf(uint8_t depth) {
    switch (depth) {
    case 8:
        return Store8;
    case 15:
    case 16:
        return Store16;
    case 24:
        return Store24;
    case 32:
        return Store32;
    default:
        return nullptr;
    }
}

// Emits run bytes, or only counts them when there is no list to fill.
class RunWriter {
public:
    // The same calls serve two passes: with a null list they only measure, with a real one they
    // fill. The count advances alike in both, so a block of the measured size fits exactly.
    RunWriter(uint8_t* list, uint32_t width) : m_List(list), m_Width(width) {}

    uint64_t Count() const { return m_Count; }
    // Leaves two bytes for the row's count and returns their offset; the count is known only after
    // the row's runs are out, when SetRowCount fills it in.
    uint64_t Reserve() {
        m_Count += 2;
        return m_Count - 2;
    }
    void SetRowCount(uint64_t at, uint64_t runBytes) {
        if (m_List != nullptr) {
            // Sixteen bits are enough: a row has at most 65535 pixels and each run byte covers at
            // least one of them.
            Store16(m_List + at, static_cast<uint32_t>(runBytes));
        }
    }
    // A run over the whole row is the flag alone; longer runs are split into
    // 127s and a remainder of 1 to 127.
    void AddRun(uint32_t length, bool transparent) {
        const uint8_t flag = transparent ? kTransparentRun : 0;
        if (length == m_Width) {
            Put(flag);
            return;
        }
        // The comparison is strict so that the remainder cannot become 0, which would read as a
        // whole row. A transparent run of 200 in a wider row gives 0xFF and 0xC9 (127 + 73); one
        // of 254 gives 0xFF twice.
        while (length > kLongestRun) {
            Put(flag | kLongestRun);
            length -= kLongestRun;
        }
        Put(static_cast<uint8_t>(flag | length));
    }

private:
    void Put(uint8_t value) {
        if (m_List != nullptr) {
            m_List[m_Count] = value;
        }
        ++m_Count;
    }

    uint8_t* m_List;
    uint32_t m_Width;
    uint64_t m_Count = 0;
};

using Converter = uint32_t (*)(uint32_t, const Palette*);

// The palette must not be null; Convert and GetTransparentColor test it before they come here.
uint32_t PaletteRgb(uint32_t index, const Palette* palette) {
    return Rgb(palette->Red(index), palette->Green(index), palette->Blue(index));
}

// The rule for pixels and transparent colour alike, from one native form to
// the other; null for a pair without a conversion.
Converter ConverterOf(uint8_t from, uint8_t to) {
    // Both depths are packed into one number so that a single switch can pick the rule: 16 to 24
    // becomes 16 × 256 + 24 = 4120.
    const uint32_t pair = uint32_t{from} << 8 | to;
    switch (pair) {
    case 8 << 8 | 15:
        return [](uint32_t v, const Palette* p) { return Key555(PaletteRgb(v, p)); };
    case 8 << 8 | 16:
        return [](uint32_t v, const Palette* p) { return Key565(PaletteRgb(v, p)); };
    case 8 << 8 | 24:
    case 8 << 8 | 32:
        return PaletteRgb;
    case 15 << 8 | 16:
        return [](uint32_t v, const Palette*) { return Rgb555To565(v); };
    case 15 << 8 | 24:
    case 15 << 8 | 32:
        return [](uint32_t v, const Palette*) { return Rgb555To888(v); };
    case 16 << 8 | 15:
        return [](uint32_t v, const Palette*) { return Rgb565To555(v); };
    case 16 << 8 | 24:
        return [](uint32_t v, const Palette*) {
            // The channels are shifted up and their low bits stay zero, so 0xFFFF becomes 248,
            // 252, 248.
            return Rgb((v >> 11 & 0x1F) << 3, (v >> 5 & 0x3F) << 2, (v & 0x1F) << 3);
        };
    case 24 << 8 | 15:
    case 32 << 8 | 15:
        return [](uint32_t v, const Palette*) { return Key555(v); };
    case 24 << 8 | 16:
    case 32 << 8 | 16:
        return [](uint32_t v, const Palette*) { return Key565(v); };
    case 24 << 8 | 32:
    case 32 << 8 | 24:
        // Both forms keep colour in the lower 24 bits; the mask drops the top byte, so 0xFF102030
        // becomes 0x102030.
        return [](uint32_t v, const Palette*) { return v & 0xFFFFFF; };
    default:
        return nullptr;
    }
}

void LogUnsupported(const char* operation, uint8_t depth) {
    LogToViewer("Fehler: Image.%s Unsupported Format %lu.", operation,
                static_cast<unsigned long>(depth));
}

} // namespace

// A constructor cannot hand on the result of Load, so the caller has to look at the image to learn
// whether it was filled.
Image::Image(const char* path) { Load(path); }

Image::Image(IO::IIOStream& stream) { Load(stream); }

Image::Image(uint16_t width, uint16_t height, uint8_t depth, Palette* palette,
             uint32_t transparentColor) {
    Create(width, height, depth, palette, transparentColor);
}

Image::Image(const Image& image) { CopyFrom(image); }

// The pointer is dereferenced at once and must not be null.
Image::Image(const Image* image) { CopyFrom(*image); }

Image::Image(const ImageData& data) {
    const uint8_t depth = DepthOfImageFormat(data.ImageFormat());
    if (depth == 0) {
        LogToViewer("Cannot create image from ImageData Format %d\n",
                    static_cast<int>(data.ImageFormat()));
        return;
    }
    constexpr int32_t kMaxSide = std::numeric_limits<uint16_t>::max();
    // The sides are tested before the casts below, which would otherwise turn a width of 65537
    // into 1.
    if (data.Width() < 0 || data.Height() < 0 || data.Width() > kMaxSide ||
        data.Height() > kMaxSide) {
        LogToViewer("Cannot create image from ImageData of %d x %d pixels", data.Width(),
                    data.Height());
        return;
    }
    // Create also succeeds for an image with a zero side and then makes no buffer, hence the
    // separate test of the pixel pointer.
    if (!Create(static_cast<uint16_t>(data.Width()), static_cast<uint16_t>(data.Height()), depth,
                nullptr, 0) ||
        m_Pixels == nullptr || data.Data() == nullptr) {
        return;
    }
    // Row by row: the data's stride may be wider than the packed row.
    const uint32_t lineBytes = GetLineBytes();
    // The shorter of the two row lengths is copied, so neither the source row nor the target row
    // is overrun.
    const auto copied =
        static_cast<size_t>(std::min<int64_t>(lineBytes, data.PackedBytesPerLine()));
    for (int32_t y = 0; y < data.Height(); ++y) {
        std::memcpy(m_Pixels + size_t{lineBytes} * y, data.RowData(y), copied);
    }
}

Image& Image::operator=(const Image& image) {
    // Without this test, assigning an image to itself would free its pixels in Create before they
    // could be copied.
    if (&image != this) {
        CopyFrom(image);
    }
    return *this;
}

Image::~Image() { Reset(); }

void Image::CopyFrom(const Image& image) {
    Create(image.m_Width, image.m_Height, image.m_Depth, image.m_Palette, image.m_TransparentColor);
    if (image.m_Pixels == nullptr) {
        LogToViewer("Fehler: Image::Image( const Image& image ): image.GetData()==NULL!");
    } else if (m_Pixels != nullptr) {
        // Create has just taken over the sides and depth of the source, so the size computed here
        // holds for both buffers.
        std::memcpy(m_Pixels, image.m_Pixels, static_cast<size_t>(GetDataSize()));
    }
    if (image.m_List == nullptr || image.m_ListSize <= 0) {
        return;
    }
    m_List = AllocateList(static_cast<uint64_t>(image.m_ListSize));
    if (m_List == nullptr) {
        LogToViewer("Fehler: Image::Image( const Image& image ): Could'nt allocate memory for "
                    "List.");
        return;
    }
    std::memcpy(m_List, image.m_List, static_cast<size_t>(image.m_ListSize));
    // The size is set only once the list exists; until then Reset's pair of null and 0 stays in
    // place.
    m_ListSize = image.m_ListSize;
}

// Exchanges pointers and values without allocating, so it cannot fail halfway. After a load the
// temporary image holds the old contents, and its destructor frees them.
void Image::Swap(Image& other) {
    std::swap(m_Depth, other.m_Depth);
    std::swap(m_List, other.m_List);
    std::swap(m_Pixels, other.m_Pixels);
    std::swap(m_Width, other.m_Width);
    std::swap(m_Height, other.m_Height);
    std::swap(m_ListSize, other.m_ListSize);
    std::swap(m_Palette, other.m_Palette);
    std::swap(m_TransparentColor, other.m_TransparentColor);
}

bool Image::Create(uint16_t width, uint16_t height, uint8_t depth, Palette* palette,
                   uint32_t transparentColor) {
    // The old contents go first, so they are lost even when the allocation below fails.
    Reset();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Palette = palette;
    m_TransparentColor = transparentColor;
    // The size is computed from the members just set, so this must follow the assignments.
    const uint64_t size = GetDataSize();
    // A zero side is a valid, empty image: success with a null pixel pointer.
    if (size == 0) {
        return true;
    }
    // The trailing parentheses fill the buffer with zeros, and nothrow turns a lack of memory into
    // a null pointer instead of an exception.
    m_Pixels = new (std::nothrow) uint8_t[size]();
    if (m_Pixels == nullptr) {
        LogToViewer("Fehler: Image.Create Could'nt allocate %llu Bytes.",
                    static_cast<unsigned long long>(size));
        // Clears the sides and depth again, so that they do not promise pixels that were not
        // allocated.
        Reset();
        return false;
    }
    return true;
}

bool Image::ReleaseList(const char* message) {
    // GlobalFree returns null on success. The members are cleared in either case, so a block that
    // could not be freed is given up and not tried a second time.
    const bool freed = m_List == nullptr || plat::GlobalFree(m_List) == nullptr;
    if (!freed) {
        LogToViewer("%s", message);
    }
    m_List = nullptr;
    m_ListSize = 0;
    return freed;
}

void Image::Reset() {
    delete[] m_Pixels;
    m_Pixels = nullptr;
    ReleaseList("Fehler: Image.Reset Could'nt free the List.");
    m_Depth = 0;
    m_Width = 0;
    m_Height = 0;
    // The palette is borrowed: its pointer is dropped, not deleted, so whoever passed it in must
    // keep it alive as long as the image refers to it.
    m_Palette = nullptr;
}

uint32_t Image::GetLineBytes() const { return LineBytesOf(m_Width, m_Depth); }

// The product needs 64 bits: 65535 × 65535 pixels of 4 bytes take 17,179,344,900 bytes.
uint64_t Image::GetDataSize() const { return uint64_t{GetLineBytes()} * m_Height; }

// Gives the whole bytes per pixel. Depths 1, 2 and 4 have none and give 0 with a log entry, which
// GetSubImage takes as a refusal.
uint32_t Image::GetFaktor(uint8_t depth) {
    switch (depth) {
    case 8:
        return 1;
    case 15:
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        LogToViewer("Fehler: Image.GetFaktor Unsupported Format %u.", static_cast<unsigned>(depth));
        return 0;
    }
}

// --- IGF files ---

int Image::Load(const char* path) {
    const plat::HANDLE file = OpenForReading(path);
    if (file == plat::INVALID_HANDLE_VALUE) {
        LogToViewer("Fehler: Image.Load Could'nt load %s.", path);
        return 0;
    }
    // HandleStream does not close the handle, so the closer does it on each way out. Being
    // declared first, it is destroyed after the stream.
    const HandleCloser closer(file);
    HandleStream stream(file);
    if (!ReadIGF(stream)) {
        LogToViewer("Fehler: Image.Load Could'nt load %s.", path);
        return 0;
    }
    return 1;
}

// The handle stays open and belongs to the caller, who can go on reading where the image ended.
int Image::Load(plat::HANDLE file) {
    if (file == plat::INVALID_HANDLE_VALUE) {
        return 0;
    }
    HandleStream stream(file);
    if (!ReadIGF(stream)) {
        LogToViewer("Fehler: Image.Load Could'nt load Image.");
        return 0;
    }
    return 1;
}

int Image::Load(IO::IIOStream& stream) {
    if (!stream.IsOpen()) {
        return 0;
    }
    const bool loaded = ReadIGF(stream);
    // An open stream is closed whether or not the image was read, unlike the handle in the
    // overload above.
    stream.Close();
    if (!loaded) {
        LogToViewer("Fehler: Image.Load Could'nt load Image.");
        return 0;
    }
    return 1;
}

bool Image::ReadIGF(IO::IIOStream& stream) {
    BoundedReader in(stream);
    uint8_t kind = 0;
    uint8_t depth = 0;
    uint32_t ignored = 0;
    Image loaded;
    // The order of the conditions is the order of the bytes: kind, depth, four bytes that are
    // passed over, the body, then the list if the kind has one. The palette colours that WriteIGF
    // can append are left unread.
    const bool read = in.U8(kind) && in.U8(depth) && in.U32(ignored) && IsIgfKind(kind) &&
                      IsImageDepth(depth) && ReadImageBody(in, depth, loaded) &&
                      (!IgfHasList(kind) || loaded.ReadList(in));
    if (!read) {
        Reset();
        return false;
    }
    Swap(loaded);
    return true;
}

bool Image::ReadList(BoundedReader& in) {
    uint32_t size = 0;
    // The stored size is held against the bytes left before anything is allocated, so a damaged
    // field cannot ask for a huge block. The last test keeps it within the signed m_ListSize.
    if (!in.U32(size) || size > in.Left() || size > uint32_t{std::numeric_limits<int32_t>::max()}) {
        return false;
    }
    // WriteIGF stores a size of 0 for an image without a list, so this is a valid file.
    if (size == 0) {
        return true;
    }
    m_List = AllocateList(size);
    if (m_List == nullptr) {
        LogToViewer("Fehler: Image.Load Could'nt allocate memory for List.");
        return false;
    }
    m_ListSize = static_cast<int32_t>(size);
    // The rows are checked against the image's sides, so the body must have been read first. On
    // failure the half-filled list is freed with the temporary image in ReadIGF.
    return in.Read(m_List, size) && ListFitsImage(m_List, size, m_Width, m_Height);
}

// Reads a bare body, which does not state its depth, so the caller must supply the one used by
// SaveAt. An invalid handle leaves the contents alone, a failed read empties them.
int Image::LoadAt(plat::HANDLE file, uint8_t depth) {
    if (file != plat::INVALID_HANDLE_VALUE) {
        HandleStream stream(file);
        BoundedReader in(stream);
        Image loaded;
        if (IsImageDepth(depth) && ReadImageBody(in, depth, loaded)) {
            Swap(loaded);
            return 1;
        }
        Reset();
    }
    LogToViewer("Fehler: Image.LoadAt Could'nt load Image.");
    return 0;
}

// Colours are written only from the palette passed in; the image's own m_Palette is not consulted.
int Image::Save(const char* path, bool withList, Palette* palette) const {
    const bool saved = IO::SaveReplacing(
        path, [&](IO::IIOStream& out) { return WriteIGF(out, withList, palette); });
    if (!saved) {
        LogToViewer("Fehler: Image.Save Could'nt save %s.", path);
        return 0;
    }
    return 1;
}

bool Image::WriteIGF(IO::IIOStream& out, bool withList, const Palette* palette) const {
    uint8_t kind = kIgfPlain;
    if (withList) {
        kind = palette != nullptr ? kIgfWithListAndPalette : kIgfWithList;
    } else if (palette != nullptr) {
        kind = kIgfWithPalette;
    }
    // The last four bytes are a little-endian 1, the field that ReadIGF reads and ignores.
    const uint8_t header[6] = {kind, m_Depth, 1, 0, 0, 0};
    if (!WriteAll(out, header, sizeof header) || !WriteImageBody(out, *this)) {
        return false;
    }
    if (withList) {
        // With no list present the size is still written, as 0, because the kind byte has already
        // announced a list and the reader expects the field.
        const bool hasList = m_List != nullptr && m_ListSize > 0;
        const auto size = static_cast<uint32_t>(hasList ? m_ListSize : 0);
        const uint8_t sizeBytes[4] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                                      static_cast<uint8_t>(size >> 16),
                                      static_cast<uint8_t>(size >> 24)};
        if (!WriteAll(out, sizeBytes, sizeof sizeBytes) ||
            (hasList && !WriteAll(out, m_List, size))) {
            return false;
        }
    }
    if (palette == nullptr) {
        return true;
    }
    // One leading zero byte is followed by 256 colour triples. The highest index used is 3 + 3 ×
    // 255 = 768, so the array needs at least 769 bytes.
    uint8_t colors[kIgfPaletteBytes];
    colors[0] = 0;
    for (uint32_t i = 0; i < 256; ++i) {
        colors[1 + 3 * i] = palette->Red(i);
        colors[2 + 3 * i] = palette->Green(i);
        colors[3 + 3 * i] = palette->Blue(i);
    }
    return WriteAll(out, colors, sizeof colors);
}

int Image::SaveAt(plat::HANDLE file) const {
    HandleStream stream(file);
    // Making the stream on an invalid handle does no harm, since its constructor only stores and
    // compares it; the test here comes before the first write.
    if (file == plat::INVALID_HANDLE_VALUE || !WriteImageBody(stream, *this)) {
        LogToViewer("Fehler: Image.SaveAt Could'nt save Image.");
        return 0;
    }
    return 1;
}

// --- BTN and TGA files ---

int Image::LoadBTN(const char* path, uint8_t depth) {
    const plat::HANDLE file = OpenForReading(path);
    if (file == plat::INVALID_HANDLE_VALUE) {
        LogToViewer("Fehler: Image.LoadBTN Could'nt load %s.", path);
        return 0;
    }
    const HandleCloser closer(file);
    HandleStream stream(file);
    if (!ReadBTN(stream, depth)) {
        LogToViewer("Fehler: Image.LoadBTN Could'nt load %s.", path);
        return 0;
    }
    return 1;
}

int Image::LoadBTNAt(plat::HANDLE file, uint8_t depth) {
    if (file == plat::INVALID_HANDLE_VALUE) {
        LogToViewer("Fehler: Image.LoadBTNAt No Filehandle.");
        return 0;
    }
    HandleStream stream(file);
    if (!ReadBTN(stream, depth)) {
        LogToViewer("Fehler: Image.LoadBTNAt Could'nt load Image.");
        return 0;
    }
    return 1;
}

// BTN files hold 16-bit pixels as 5-5-5.
bool Image::ReadBTN(IO::IIOStream& stream, uint8_t depth) {
    // Both depths take two bytes per pixel, so the amount read is the same and only the meaning of
    // the bits changes. The loaded image reports depth 15.
    if (depth == 16) {
        depth = 15;
    }
    BoundedReader in(stream);
    Image loaded;
    if (!IsImageDepth(depth) || !ReadBtnBody(in, depth, loaded)) {
        Reset();
        return false;
    }
    Swap(loaded);
    return true;
}

int Image::LoadTGA(const char* path) {
    const plat::HANDLE file = OpenForReading(path);
    if (file == plat::INVALID_HANDLE_VALUE) {
        LogToViewer("Fehler: Image.LoadTGA Could'nt load %s.", path);
        return 0;
    }
    const HandleCloser closer(file);
    HandleStream stream(file);
    if (!ReadTGA(stream)) {
        LogToViewer("Fehler: Image.LoadTGA Could'nt load %s.", path);
        return 0;
    }
    return 1;
}

// Colour-mapped, true-colour and grey images without compression; the
// colour map is passed over and the rows are taken as stored bottom-up.
bool Image::ReadTGA(IO::IIOStream& stream) {
    BoundedReader in(stream);
    uint8_t header[18];
    Image loaded;
    if (!in.Read(header, sizeof header)) {
        Reset();
        return false;
    }
    const uint8_t type = header[2];
    // A 16-bit TGA pixel has 5 bits per channel, which is depth 15 here.
    const uint8_t depth = header[16] == 16 ? 15 : header[16];
    const uint16_t width = static_cast<uint16_t>(Load16(header + 12));
    const uint16_t height = static_cast<uint16_t>(Load16(header + 14));
    // Map entries of 15 bits take up two bytes. With 256 entries the map is 256 × 16 / 8 = 512
    // bytes; counting 15 bits would give 480 and start the rows too early.
    const uint32_t entryBits = header[7] == 15 ? 16 : header[7];
    const uint64_t mapBytes = header[1] == 0 ? 0 : uint64_t{Load16(header + 5)} * entryBits / 8;
    const bool known =
        type >= 1 && type <= 3 && (depth == 8 || depth == 15 || depth == 24 || depth == 32);
    // GetFaktor is asked only for known depths, as it would log an error for others.
    const uint64_t rowBytes = uint64_t{width} * (known ? GetFaktor(depth) : 0);
    // The order matters: the bytes left are compared with the image's size only after the
    // identification text and the map have been skipped, and before memory is allocated.
    if (!known || !in.Skip(header[0]) || !in.Skip(mapBytes) || rowBytes * height > in.Left() ||
        !loaded.Create(width, height, depth, nullptr, 0)) {
        Reset();
        return false;
    }
    // The index is lowered before the body runs, so a height of 3 fills rows 2, 1 and 0, and a
    // height of 0 reads nothing.
    for (uint32_t row = height; row-- > 0;) {
        if (!in.Read(loaded.m_Pixels + rowBytes * row, rowBytes)) {
            Reset();
            return false;
        }
    }
    Swap(loaded);
    return true;
}

// --- Pixels and colours ---

uint32_t Image::GetPixel(uint32_t x, uint32_t y) const {
    // An image with a zero side fails this test for any coordinates, so its null pixel pointer is
    // not used.
    if (x >= m_Width || y >= m_Height) {
        return 0;
    }
    const LoadPixel load = LoaderOf(m_Depth);
    if (load == nullptr) {
        LogUnsupported("GetPixel", m_Depth);
        return 0;
    }
    // The value is in the image's native form, not RGB. At 24 bits and a width of 5, pixel (2, 1)
    // lies at 15 × 1 + 3 × 2 = 21. The products are taken in size_t because large images pass 32
    // bits.
    return load(m_Pixels + size_t{GetLineBytes()} * y + size_t{GetFaktor(m_Depth)} * x);
}

void Image::SetPixel(uint32_t x, uint32_t y, uint32_t value) {
    if (x >= m_Width || y >= m_Height) {
        return;
    }
    const StorePixel store = StorerOf(m_Depth);
    if (store == nullptr) {
        LogUnsupported("SetPixel", m_Depth);
        return;
    }
    store(m_Pixels + size_t{GetLineBytes()} * y + size_t{GetFaktor(m_Depth)} * x, value);
}

// Takes 0xRRGGBB and stores the native form that EncodeList compares with pixels. 0xFF8040 becomes
// 0x7E08 at depth 15 and 0xFC08 at depth 16. Up to depth 8 the value is taken as a palette index
// and kept unchanged.
void Image::SetTransparentColor(uint32_t rgb) {
    switch (m_Depth) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 24:
    case 32:
        m_TransparentColor = rgb;
        break;
    case 15:
        m_TransparentColor = (rgb & 0xF80000) >> 9 | (rgb & 0xF800) >> 6 | (rgb >> 3 & 0x1F);
        break;
    case 16:
        m_TransparentColor = (rgb & 0xF80000) >> 8 | (rgb & 0xFC00) >> 5 | (rgb >> 3 & 0x1F);
        break;
    default:
        break;
    }
}

// At depths 15 and 16 this need not return the colour that was set, since its low bits are gone:
// blue 0x40 and 0x41 are both stored as 8. Without a palette, the index itself is returned.
uint32_t Image::GetTransparentColor(const Palette* palette) const {
    switch (m_Depth) {
    case 1:
    case 2:
    case 4:
    case 8:
        return palette != nullptr ? PaletteRgb(m_TransparentColor, palette) : m_TransparentColor;
    case 15:
        return Rgb555To888(m_TransparentColor);
    case 16:
        return Rgb565To888(m_TransparentColor);
    default:
        return m_TransparentColor;
    }
}

// --- Transparency list ---

int32_t Image::Compress(bool build) {
    // Only a build gives up the old list; a call that just measures leaves it in place.
    if (build && !ReleaseList("Fehler: Image.Compress Could'nt free the old List.")) {
        return 0;
    }
    // EncodeList calls the loader without testing it, so depths without one must be turned away
    // here.
    if (LoaderOf(m_Depth) == nullptr) {
        LogUnsupported("Compress", m_Depth);
        return 0;
    }
    const int32_t size = EncodeList(nullptr);
    // A size of 0 means an image without rows or a list that is too long; in both cases no list is
    // made.
    if (!build || size == 0) {
        return size;
    }
    m_List = AllocateList(static_cast<uint64_t>(size));
    if (m_List == nullptr) {
        LogToViewer("Fehler: Image.Compress Could'nt allocate memory for List.");
        return 0;
    }
    // The pixels have not changed since the measuring pass, so this one writes exactly the
    // allocated number of bytes.
    EncodeList(m_List);
    m_ListSize = size;
    return size;
}

// The list's size; 0 when it would not fit the size field.
int32_t Image::EncodeList(uint8_t* list) const {
    const LoadPixel load = LoaderOf(m_Depth);
    const uint32_t step = GetFaktor(m_Depth);
    RunWriter out(list, m_Width);
    for (uint32_t y = 0; y < m_Height; ++y) {
        const uint64_t countAt = out.Reserve();
        const uint64_t first = out.Count();
        const uint8_t* pixel = m_Pixels + size_t{GetLineBytes()} * y;
        // The state starts from the row's first pixel. Starting from a fixed one could emit a
        // first run of length 0, which means the whole row. With 4 opaque and 6 transparent pixels
        // the row becomes 02 00 04 86.
        bool transparent = m_Width > 0 && load(pixel) == m_TransparentColor;
        uint32_t length = 0;
        for (uint32_t x = 0; x < m_Width; ++x, pixel += step) {
            const bool next = load(pixel) == m_TransparentColor;
            if (next != transparent) {
                out.AddRun(length, transparent);
                transparent = next;
                length = 0;
            }
            ++length;
        }
        // The last run is still open when the row ends. With a width of 0 it writes one flag byte,
        // which ListFitsImage accepts.
        out.AddRun(length, transparent);
        out.SetRowCount(countAt, out.Count() - first);
    }
    // The first pass has no list to write to, so an overlong one is refused before memory is taken
    // for it.
    if (out.Count() > uint64_t{std::numeric_limits<int32_t>::max()}) {
        LogToViewer("Fehler: Image.Compress List too long.");
        return 0;
    }
    return static_cast<int32_t>(out.Count());
}

// --- Depth conversion ---

int Image::Convert(uint8_t depth, const Palette* palette) {
    // Returns 1 only after a conversion; a depth that is already right gives 0, as a failure does.
    if (depth == m_Depth) {
        return 0;
    }
    const Converter convert = ConverterOf(m_Depth, depth);
    if (convert == nullptr) {
        const bool known =
            m_Depth == 8 || m_Depth == 16 || m_Depth == 24 || m_Depth == 32 ||
            (m_Depth == 15 && (depth == 8 || depth == 16 || depth == 24 || depth == 32));
        if (known) {
            LogToViewer("Fehler: Image.Convert Baustelle (%d to %d).", m_Depth, depth);
        } else {
            LogUnsupported("Convert", m_Depth);
        }
        return 0;
    }
    // Only 8-bit pixels need a palette, and it has to come from the caller. The other converters
    // ignore the argument, so null is fine for them.
    if (m_Depth == 8 && palette == nullptr) {
        LogToViewer("Fehler: Image.Convert No Palette (%d to %d).", m_Depth, depth);
        return 0;
    }
    return ReplacePixels(depth, convert, palette) ? 1 : 0;
}

// Pixels of equal size are converted where they are, others into a new
// buffer that replaces the old one only when it could be made.
bool Image::ReplacePixels(uint8_t depth, Converter convert, const Palette* palette) {
    const LoadPixel load = LoaderOf(m_Depth);
    const StorePixel store = StorerOf(depth);
    const uint32_t fromStep = GetFaktor(m_Depth);
    const uint32_t toStep = GetFaktor(depth);
    // Convertible depths have whole-byte pixels and rows without padding, so the image can be
    // walked as one unbroken sequence.
    const uint64_t pixelCount = uint64_t{m_Width} * m_Height;
    uint8_t* target = m_Pixels;
    // Between 15 and 16 bits the target stays the old buffer: each pixel is loaded before its own
    // place is overwritten.
    if (fromStep != toStep && pixelCount > 0) {
        target = new (std::nothrow) uint8_t[pixelCount * toStep]();
        if (target == nullptr) {
            LogToViewer("Fehler: Image.Convert Could'nt allocate memory.");
            return false;
        }
    }
    for (uint64_t i = 0; i < pixelCount; ++i) {
        store(target + i * toStep, convert(load(m_Pixels + i * fromStep), palette));
    }
    if (target != m_Pixels) {
        delete[] m_Pixels;
        m_Pixels = target;
    }
    // The same rule as for the pixels keeps those that matched the colour matching. Several
    // colours can fall onto one 15- or 16-bit value, so more pixels may match afterwards; the list
    // keeps its old runs.
    m_TransparentColor = convert(m_TransparentColor, palette);
    if (m_Depth == 8) {
        m_Palette = nullptr;
    }
    // The depth changes last, because the loader, the source step and the palette test above
    // depend on the old one.
    m_Depth = depth;
    return true;
}

// --- Other forms ---

ImageData* Image::ToImageData() const {
    const uint32_t format = ImageData::ImageFormatFromDepth(m_Depth);
    if (format == ImageData::IF_UNKNOWN) {
        return nullptr;
    }
    auto* data = new (std::nothrow) ImageData();
    if (data == nullptr || !data->CreateData(m_Width, m_Height, format, 0)) {
        // Deleting null does nothing, so both failures can share this branch.
        delete data;
        return nullptr;
    }
    if (m_Pixels != nullptr) {
        std::memcpy(data->Data(), m_Pixels, static_cast<size_t>(data->DataSize()));
    }
    return data;
}

// The result, owned by the caller, has the size asked for even where it reaches past the edge.
// With a width of 100, asking for 20 columns from x = 90 copies 10 and leaves 10 zero.
Image* Image::GetSubImage(uint16_t x, uint16_t y, uint16_t width, uint16_t height) const {
    if (m_Pixels == nullptr || x >= m_Width || y >= m_Height) {
        return nullptr;
    }
    const uint32_t step = GetFaktor(m_Depth);
    if (step == 0) {
        return nullptr;
    }
    auto* sub = new (std::nothrow) Image(width, height, m_Depth, nullptr, 0);
    // The constructor cannot report a failed Create, but Create then resets the depth to 0, which
    // shows up here.
    if (sub == nullptr || sub->GetDepth() != m_Depth) {
        delete sub;
        return nullptr;
    }
    // Signed, because a height of 0 at y = 0 gives -1 and the loop below must then not run.
    const int32_t lastRow = std::min<int32_t>(int32_t{y} + height - 1, m_Height - 1);
    const size_t rowBytes = size_t{std::min<uint32_t>(width, m_Width - x)} * step;
    // This happens for a width of 0, where the new image has no buffer to copy into.
    if (rowBytes == 0) {
        return sub;
    }
    for (int32_t row = y; row <= lastRow; ++row) {
        std::memcpy(sub->m_Pixels + size_t{sub->GetLineBytes()} * (row - y),
                    m_Pixels + size_t{GetLineBytes()} * row + size_t{x} * step, rowBytes);
    }
    return sub;
}

} // namespace VQ::Graphic
