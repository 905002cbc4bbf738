#include "assetgen/FontSheet.h"

#include "frame/FontGrid.h"
#include "grafik/ImageFormatManager.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <vector>

namespace assetgen {
namespace {

using Brakko::FontGrid::kCells;

struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<FT_LibraryRec_, LibraryCloser>;
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceCloser>;

// The monochrome bitmap of a code, or null when the font lacks the glyph.
// FreeType's own hinter keeps the small sizes more even than the font's.
const FT_Bitmap* RenderGlyph(FT_Face face, unsigned code, int& top) {
    const FT_UInt glyph = FT_Get_Char_Index(face, code);
    constexpr FT_Int32 kLoad = FT_LOAD_TARGET_MONO | FT_LOAD_FORCE_AUTOHINT;
    if (glyph == 0 || FT_Load_Glyph(face, glyph, kLoad) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
        return nullptr;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.pitch < 0) {
        return nullptr;
    }
    top = face->glyph->bitmap_top;
    return &bitmap;
}

bool Ink(const FT_Bitmap& bitmap, unsigned column, unsigned row) {
    const unsigned char* bits = bitmap.buffer + static_cast<size_t>(row) * bitmap.pitch;
    return (bits[column / 8] & (0x80 >> (column % 8))) != 0;
}

// The first and one past the last column with ink in rows first to end;
// the rasteriser may leave a blank column at either side, and the rows
// shown must start at the cell's left edge.
struct InkColumns {
    unsigned first;
    unsigned end;
};

InkColumns FindInkColumns(const FT_Bitmap& bitmap, unsigned firstRow, unsigned endRow) {
    InkColumns columns{bitmap.width, 0};
    for (unsigned row = firstRow; row < endRow; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
            if (Ink(bitmap, column, row)) {
                columns.first = std::min(columns.first, column);
                columns.end = std::max(columns.end, column + 1);
            }
        }
    }
    return columns.end == 0 ? InkColumns{0, 0} : columns;
}

// Where glyphs go inside a cell: the room left by the outline and the row
// just below the baseline.
struct CellLayout {
    int pad;
    int innerWidth;
    int innerHeight;
    int baseline = 0;
};

// Sets the largest pixel size whose glyphs 33 to 126 fit the cell (the
// widest may touch the next glyph: its advance is cut to the cell) and
// fills in the baseline; false when even the smallest size does not fit.
bool ChooseSize(FT_Face face, CellLayout& layout) {
    constexpr int kSmallest = 4;
    for (int size = layout.innerHeight; size >= kSmallest; --size) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
            continue;
        }
        int above = 0;
        int below = 0;
        int widest = 0;
        for (unsigned code = 33; code < 127; ++code) {
            int top = 0;
            const FT_Bitmap* bitmap = RenderGlyph(face, code, top);
            if (bitmap != nullptr) {
                above = std::max(above, top);
                below = std::max(below, static_cast<int>(bitmap->rows) - top);
                const InkColumns columns = FindInkColumns(*bitmap, 0, bitmap->rows);
                widest = std::max(widest, static_cast<int>(columns.end - columns.first));
            }
        }
        if (above + below <= layout.innerHeight && widest <= layout.innerWidth) {
            layout.baseline = layout.pad + layout.innerHeight - below;
            return true;
        }
    }
    return false;
}

// Ink of one glyph in its cell's mask (cell width x height), clipped to the
// room inside the outline.
void PlaceGlyph(const FT_Bitmap& bitmap, int top, const CellLayout& layout, int cellWidth,
                std::vector<bool>& mask) {
    // Rows above or below the room inside the cell are cut.
    const int firstY = layout.baseline - top;
    const int room = layout.pad + layout.innerHeight;
    const unsigned firstRow =
        static_cast<unsigned>(std::clamp(layout.pad - firstY, 0, static_cast<int>(bitmap.rows)));
    const unsigned endRow =
        static_cast<unsigned>(std::clamp(room - firstY, 0, static_cast<int>(bitmap.rows)));
    const InkColumns columns = FindInkColumns(bitmap, firstRow, endRow);
    for (unsigned row = firstRow; row < endRow; ++row) {
        const int y = firstY + static_cast<int>(row);
        for (unsigned column = columns.first; column < columns.end; ++column) {
            const int x = layout.pad + static_cast<int>(column - columns.first);
            if (x < layout.pad + layout.innerWidth && Ink(bitmap, column, row)) {
                mask[static_cast<size_t>(y) * cellWidth + x] = true;
            }
        }
    }
}

bool NearInk(const std::vector<bool>& mask, int x, int y, int width, int height) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < width && ny < height &&
                mask[static_cast<size_t>(ny) * width + nx]) {
                return true;
            }
        }
    }
    return false;
}

void PaintCell(const std::vector<bool>& mask, const FontStyle& style, int code, Picture& sheet) {
    const int left = (code % kCells) * style.cellWidth;
    const int top = (code / kCells) * style.cellHeight;
    for (int y = 0; y < style.cellHeight; ++y) {
        for (int x = 0; x < style.cellWidth; ++x) {
            if (mask[static_cast<size_t>(y) * style.cellWidth + x]) {
                sheet.Set(left + x, top + y, style.ink);
            } else if (style.outlined && NearInk(mask, x, y, style.cellWidth, style.cellHeight)) {
                sheet.Set(left + x, top + y, style.outline);
            }
        }
    }
}

bool Drawn(unsigned code) { return (code >= 32 && code < 127) || code >= 160; }

} // namespace

bool DrawFontSheet(const std::string& fontPath, const FontStyle& style, Picture& sheet) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        return false;
    }
    const LibraryPtr library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), fontPath.c_str(), 0, &rawFace) != 0) {
        return false;
    }
    const FacePtr face(rawFace);
    const int pad = style.outlined ? 1 : 0;
    CellLayout layout{pad, style.cellWidth - 2 * pad, style.cellHeight - 2 * pad};
    if (!ChooseSize(face.get(), layout)) {
        return false;
    }
    sheet = Picture(style.cellWidth * kCells, style.cellHeight * kCells, style.key);
    for (unsigned code = 0; code < static_cast<unsigned>(Brakko::FontGrid::kCodes); ++code) {
        int top = 0;
        const FT_Bitmap* bitmap = Drawn(code) ? RenderGlyph(face.get(), code, top) : nullptr;
        if (bitmap == nullptr) {
            continue;
        }
        std::vector<bool> mask(static_cast<size_t>(style.cellWidth) * style.cellHeight);
        PlaceGlyph(*bitmap, top, layout, style.cellWidth, mask);
        PaintCell(mask, style, static_cast<int>(code), sheet);
    }
    return true;
}

bool WriteFontSheet(const std::string& fontPath, const FontStyle& style, const std::string& path) {
    Picture sheet(0, 0, 0);
    VQ::Graphic::ImageData data;
    if (!DrawFontSheet(fontPath, style, sheet) || !sheet.ToImageData(data)) {
        return false;
    }
    const auto& formats = VQ::Graphic::ImageFormatManager::Instance()->Formats();
    const auto tga = formats.find("TGA Image");
    return tga != formats.end() && tga->second->Save(path.c_str(), &data, nullptr);
}

} // namespace assetgen
