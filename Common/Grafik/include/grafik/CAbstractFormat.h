#pragma once

// An image-file plug-in: one object per file format, registered with the
// image format manager under its description. The slot order is fixed.

#include "grafik/ImageData.h"
#include "grafik/ImageSet.h"

namespace VQ::Graphic {

class CAbstractFormatInterface {
public:
    // Whether the file is of this format; it may open and read it.
    virtual bool IsFileOfType(const char* path) = 0;
    virtual bool CanSaveSet(ImageSet* set) = 0;
    // Whether Save accepts the image's format.
    virtual bool CanSave(ImageData* image) = 0;
    // Also the plug-in's key in the manager.
    virtual const char* GetDescription() = 0;
    virtual const char* GetFilter() = 0;
    // A new image owned by the caller, or null.
    virtual ImageData* LoadImage(const char* path) = 0;
    // A new set owned by the caller, or null.
    virtual ImageSet* LoadSet(const char* path) = 0;
    virtual bool SaveSet(const char* path, ImageSet* set) = 0;
    // `alphaMask` may be null.
    virtual bool Save(const char* path, ImageData* image, ImageData* alphaMask) = 0;
    virtual ~CAbstractFormatInterface() = default;
};

class CAbstractFormat : public CAbstractFormatInterface {
public:
    bool CanSaveSet(ImageSet* set) override;
    const char* GetDescription() override;
    // The image of frame 0, layer 0 of LoadSet; the rest of the set is freed.
    ImageData* LoadImage(const char* path) override;
    bool SaveSet(const char* path, ImageSet* set) override;
};

} // namespace VQ::Graphic
