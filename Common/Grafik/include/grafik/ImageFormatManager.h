#pragma once

// The service "ImageLoader": picks the image-file plug-in for a file. The
// plug-ins register themselves while the program's statics are built and
// are asked in the byte order of their descriptions ("BMP Image",
// "IGF Image", "TGA Image").

#include "foundation/Service.h"
#include "grafik/CAbstractFormat.h"

#include <map>
#include <string>

namespace VQ::Graphic {

// Its operations follow the eight of the service interface, in this order.
class IImageFormatManager : public VQ::Service::Service {
public:
    // The description of the first plug-in that recognises the file, else
    // "Unknown".
    virtual std::string GetDescription(const char* path) = 0;
    // The first image a recognising plug-in delivers; `format`, when given,
    // receives that plug-in. A plug-in that recognises the file and fails
    // does not stop the others.
    virtual ImageData* LoadImage(const char* path, CAbstractFormat** format = nullptr) = 0;
    virtual ImageSet* LoadImageSet(const char* path, CAbstractFormat** format = nullptr) = 0;
    // Saved by the first plug-in that accepts the image and succeeds; the
    // extension of the name plays no part.
    virtual bool SaveImage(const char* path, ImageData* image) = 0;
};

class ImageFormatManager : public IImageFormatManager {
public:
    using FormatMap = std::map<std::string, CAbstractFormat*>;

    // Programs use Instance(); own managers serve tests.
    ImageFormatManager() = default;
    ImageFormatManager(const ImageFormatManager&) = delete;
    ImageFormatManager& operator=(const ImageFormatManager&) = delete;
    // Forgets the plug-ins without deleting them.
    ~ImageFormatManager() override;

    // The one manager of the process, made on the first call.
    static ImageFormatManager* Instance();

    // A second plug-in under the same description replaces the first. The
    // manager does not own the plug-ins.
    void RegisterFormat(const char* description, CAbstractFormat* format);
    const FormatMap& Formats() const { return m_Formats; }

    std::string GetDescription(const char* path) override;
    ImageData* LoadImage(const char* path, CAbstractFormat** format = nullptr) override;
    ImageSet* LoadImageSet(const char* path, CAbstractFormat** format = nullptr) override;
    bool SaveImage(const char* path, ImageData* image) override;

private:
    FormatMap m_Formats;
};

} // namespace VQ::Graphic
