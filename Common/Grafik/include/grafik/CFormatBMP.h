#pragma once

// Windows bitmaps: reads uncompressed 1-, 4-, 8-, 16-, 24- and 32-bit files
// and run-length encoded 4- and 8-bit files; writes uncompressed files of
// formats 1, 3, 5, 6, 11 and 12. The program's one object registers as
// "BMP Image".

#include "grafik/CAbstractFormat.h"

namespace VQ::Graphic {

class CFormatBMP : public CAbstractFormat {
public:
    // The first two bytes are "BM".
    bool IsFileOfType(const char* path) override;
    bool CanSave(ImageData* image) override;
    const char* GetDescription() override;
    const char* GetFilter() override;
    // One frame of one layer, or null with a log line.
    ImageSet* LoadSet(const char* path) override;
    // Through a temporary file: a failed save keeps the old file. The alpha
    // mask is not used.
    bool Save(const char* path, ImageData* image, ImageData* alphaMask) override;
    ~CFormatBMP() override = default;
};

} // namespace VQ::Graphic
