#pragma once

// Truevision TGA files: reads uncompressed and run-length encoded 8-, 15-,
// 16-, 24- and 32-bit images; writes uncompressed images of formats 1, 3,
// 5, 6 and 7, a 24-bit image with an alpha mask as 32 bits. Screenshots
// are written with it. The program's one object registers as "TGA Image".

#include "grafik/CAbstractFormat.h"

namespace VQ::Graphic {

class CFormatTGA : public CAbstractFormat {
public:
    // The footer "TRUEVISION-XFILE", or else a name ending in "tga" in any
    // case.
    bool IsFileOfType(const char* path) override;
    bool CanSave(ImageData* image) override;
    const char* GetDescription() override;
    const char* GetFilter() override;
    // One frame of one layer, or null with a log line.
    ImageSet* LoadSet(const char* path) override;
    // Through a temporary file: a failed save keeps the old file. A mask
    // given with a 24-bit image (format 1 or 8, the image's size) becomes
    // the alpha of a 32-bit file; with other formats it is not used.
    bool Save(const char* path, ImageData* image, ImageData* alphaMask) override;
    ~CFormatTGA() override = default;
};

} // namespace VQ::Graphic
