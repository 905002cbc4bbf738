#pragma once

// The older image class: pixels at one of the depth codes 1, 2, 4, 8, 15,
// 16, 24 or 32 (bits per pixel; 15 is 5-5-5 in 16 bits) with a transparent
// colour, an optional run-length transparency list and a palette it does not
// own. It reads and writes IGF files, reads BTN and uncompressed TGA files,
// converts between depths and moves to and from ImageData.
//
// IGF files hold depth 16 as 5-6-5; BTN and TGA files hold 5-5-5 and their
// readers make depth 15 of it.

#include "foundation/IIOStream.h"
#include "grafik/ImageData.h"
#include "grafik/Palette.h"
#include "platform/types.h"

#include <cstdint>

namespace VQ::Graphic {

class BoundedReader;
class GFXPage;

class Image {
public:
    // Flags of PutImage.
    enum PutImageFlags : uint32_t {
        PI_TRANSPARENT = 0x1,
        // The mirrors only with PI_TRANSPARENT.
        PI_MIRROR_X = 0x2,
        PI_MIRROR_Y = 0x4,
        // With PI_TRANSPARENT on 15- and 16-bit pages.
        PI_SHADOW_MASK = 0x40,
        PI_ALPHA_MASK = 0x100,
        PI_HALF_BLEND = 0x200,
        PI_COMPRESSED = 0x400,
        PI_ALPHA_COLOR = 0x800,
        // Given alone: PI_COMPRESSED with a transparency list, else 0.
        PI_AUTO = 0x1000,
    };

    Image() = default;
    explicit Image(const char* path);
    explicit Image(IO::IIOStream& stream);
    Image(uint16_t width, uint16_t height, uint8_t depth, Palette* palette,
          uint32_t transparentColor);
    Image(const Image& image);
    // `image` must not be null.
    explicit Image(const Image* image);
    // Packed rows of the data at the depth of its format; neither palette
    // nor transparent colour are taken over.
    explicit Image(const ImageData& data);
    Image& operator=(const Image& image);
    ~Image();

    // Zeroed pixels for the new size and depth; without any (null) for a
    // data size of 0. A failed allocation logs and leaves the image empty.
    bool Create(uint16_t width, uint16_t height, uint8_t depth, Palette* palette,
                uint32_t transparentColor);
    // Frees pixels and list; the transparent colour keeps its value.
    void Reset();

    uint8_t GetDepth() const { return m_Depth; }
    uint16_t GetWidth() const { return m_Width; }
    uint16_t GetHeight() const { return m_Height; }
    uint8_t* GetData() { return m_Pixels; }
    const uint8_t* GetData() const { return m_Pixels; }
    Palette* GetPalette() const { return m_Palette; }
    const uint8_t* GetCompressList() const { return m_List; }
    int32_t GetCompressListSize() const { return m_ListSize; }
    // In the pixel form of the depth, as stored in files.
    uint32_t GetNativeTransparentColor() const { return m_TransparentColor; }
    uint32_t GetLineBytes() const;
    uint64_t GetDataSize() const;
    // Bytes per pixel of depths 8 and above; 0 with a log line for others.
    static uint32_t GetFaktor(uint8_t depth);

    // IGF files: 1 on success, 0 on failure. A file that cannot be opened
    // leaves the image as it was, a damaged one leaves it empty.
    int Load(const char* path);
    int Load(plat::HANDLE file);
    // Closes the stream afterwards whenever it was open.
    int Load(IO::IIOStream& stream);
    // The image body (size, transparent colour, rows) at `depth`.
    int LoadAt(plat::HANDLE file, uint8_t depth);
    // Kind 5 or 7 with `withList`, 6 or 7 with the first 256 entries of
    // `palette`. Writes a temporary file beside `path`, so a failed save
    // keeps the old file.
    int Save(const char* path, bool withList, Palette* palette) const;
    int SaveAt(plat::HANDLE file) const;
    // Size and rows without a transparent colour; depth 16 means 15.
    int LoadBTN(const char* path, uint8_t depth);
    int LoadBTNAt(plat::HANDLE file, uint8_t depth);
    // Uncompressed TGA rows, stored bottom-up; 16 bits become depth 15.
    int LoadTGA(const char* path);

    // The native pixel; 0 outside the image.
    uint32_t GetPixel(uint32_t x, uint32_t y) const;
    void SetPixel(uint32_t x, uint32_t y, uint32_t value);
    // From and to 0x00RRGGBB; palette depths keep an index.
    void SetTransparentColor(uint32_t rgb);
    uint32_t GetTransparentColor(const Palette* palette) const;

    // Measures the transparency list, or with `build` replaces the image's
    // list by a new one; the list's size in bytes, 0 on failure.
    int32_t Compress(bool build);
    // 1 when the pixels now have `depth`; the list stays as it is. From
    // depth 8 the palette is needed and no palette is referred to after.
    int Convert(uint8_t depth, const Palette* palette);

    // Draws at (x, y) from the page origin, cut at the clip rectangle. 1
    // when the call was taken, also when nothing showed; 0 without pixels,
    // without a page, or when the image could not be converted for good to
    // the page's depth (8-bit images show their indices as grey levels).
    // `mask` is the shadow or alpha mask, or for PI_ALPHA_COLOR the image
    // whose transparent colour is painted through this image's alpha bytes.
    int PutImage(GFXPage* page, int32_t x, int32_t y, uint32_t flags, Image* mask);
    // An 8-bit image at (x, y) without the origin: pixels other than the
    // transparent colour are drawn, `from` drawn as `to`.
    int PutImageReplaceColor(GFXPage* page, int32_t x, int32_t y, uint32_t from, uint8_t to);
    // 15 and 16 bits: each row stretched about its middle by a factor of
    // the table (count + 1 values) at a position running from phase over
    // the rows, bounded by the page without origin or clip rectangle.
    int PutImageScale(GFXPage* page, int32_t x, int32_t y, const float* factors, float phase,
                      uint32_t count, int32_t extra);
    // Copies the page area under the image (no origin, cut at the page)
    // into its pixels; 0 when nothing overlaps.
    int GetImage(GFXPage* page, int32_t x, int32_t y);
    // A new image of the size at the page's depth, then GetImage.
    int GetNewImage(GFXPage* page, int32_t x, int32_t y, int32_t width, int32_t height);

    // New objects owned by the caller, or null.
    ImageData* ToImageData() const;
    Image* GetSubImage(uint16_t x, uint16_t y, uint16_t width, uint16_t height) const;

private:
    void CopyFrom(const Image& image);
    void Swap(Image& other);
    // False (with `message` logged) when the list could not be freed.
    bool ReleaseList(const char* message);
    // Reads a whole IGF file; a damaged one leaves the image empty.
    bool ReadIGF(IO::IIOStream& stream);
    bool ReadList(BoundedReader& in);
    bool WriteIGF(IO::IIOStream& out, bool withList, const Palette* palette) const;
    bool ReadBTN(IO::IIOStream& stream, uint8_t depth);
    bool ReadTGA(IO::IIOStream& stream);
    int32_t EncodeList(uint8_t* list) const;
    bool ReplacePixels(uint8_t depth, uint32_t (*convert)(uint32_t, const Palette*),
                       const Palette* palette);

    uint8_t m_Depth = 0;
    uint8_t* m_List = nullptr;
    uint8_t* m_Pixels = nullptr;
    uint16_t m_Width = 0;
    uint16_t m_Height = 0;
    int32_t m_ListSize = 0;
    Palette* m_Palette = nullptr;
    uint32_t m_TransparentColor = 0;
};

} // namespace VQ::Graphic
