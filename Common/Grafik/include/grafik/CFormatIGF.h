#pragma once

// The engine's own IGF files: reads kinds 1, 5, 6 and 7 at depths 8, 15,
// 16 (5-6-5), 24 and 32; writes kind 1, or kind 6 when the image has a
// palette, from formats 1, 3, 4, 5, 6 and 7. A set of several frames is
// saved as an animation file. The program's one object registers as
// "IGF Image".

#include "grafik/CAbstractFormat.h"

namespace VQ::Graphic {

class CFormatIGF : public CAbstractFormat {
public:
    // The first byte is 1, 5, 6 or 7; the name is not looked at.
    bool IsFileOfType(const char* path) override;
    bool CanSaveSet(ImageSet* set) override;
    bool CanSave(ImageData* image) override;
    const char* GetDescription() override;
    const char* GetFilter() override;
    // Only for names ending in "IGF" in any case. One frame of one layer;
    // a file of another kind or depth gives an image without pixels. Null
    // with a log line for a damaged file.
    ImageSet* LoadSet(const char* path) override;
    // One frame becomes an IGF file, several an animation file whose
    // durations are the frames' delays in seconds.
    bool SaveSet(const char* path, ImageSet* set) override;
    // Through a temporary file: a failed save keeps the old file. The alpha
    // mask is not used; the transparent colour is written as 0.
    bool Save(const char* path, ImageData* image, ImageData* alphaMask) override;
    ~CFormatIGF() override = default;
};

} // namespace VQ::Graphic
