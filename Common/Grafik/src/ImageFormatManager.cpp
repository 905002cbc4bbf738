/*
 * Keeps image format plug-ins in a map by description and passes loading, saving and naming of
 * files on to them. Loads and descriptions go by whether a plug-in recognises the file, saves by
 * whether it can take the image. Plug-ins have to be registered before they can be found.
 */
#include "grafik/ImageFormatManager.h"

namespace VQ::Graphic {
namespace {

// The first non-null result of `load` over the plug-ins that recognise the
// file, in description order.
template <class Result, class Load>
Result* FirstLoaded(const ImageFormatManager::FormatMap& formats, const char* path,
                    CAbstractFormat** format, Load load) {
    for (const auto& [description, plugin] : formats) {
        if (!plugin->IsFileOfType(path)) {
            continue;
        }
        // A plug-in that recognises the file but loads nothing does not end the search. If none
        // succeeds, *format keeps its old value.
        if (Result* result = load(plugin)) {
            if (format != nullptr) {
                *format = plugin;
            }
            return result;
        }
    }
    return nullptr;
}

} // namespace

// Drops the pointers only; the plug-ins are not deleted here.
ImageFormatManager::~ImageFormatManager() { m_Formats.clear(); }

ImageFormatManager* ImageFormatManager::Instance() {
    static ImageFormatManager manager;
    return &manager;
}

void ImageFormatManager::RegisterFormat(const char* description, CAbstractFormat* format) {
    // A second registration under the same description replaces the first plug-in without deleting
    // it.
    m_Formats[description] = format;
}

std::string ImageFormatManager::GetDescription(const char* path) {
    for (const auto& [description, plugin] : m_Formats) {
        if (plugin->IsFileOfType(path)) {
            return plugin->GetDescription();
        }
    }
    return "Unknown";
}

ImageData* ImageFormatManager::LoadImage(const char* path, CAbstractFormat** format) {
    return FirstLoaded<ImageData>(m_Formats, path, format,
                                  [&](CAbstractFormat* plugin) { return plugin->LoadImage(path); });
}

ImageSet* ImageFormatManager::LoadImageSet(const char* path, CAbstractFormat** format) {
    return FirstLoaded<ImageSet>(m_Formats, path, format,
                                 [&](CAbstractFormat* plugin) { return plugin->LoadSet(path); });
}

bool ImageFormatManager::SaveImage(const char* path, ImageData* image) {
    if (image == nullptr) {
        return false;
    }
    for (const auto& [description, plugin] : m_Formats) {
        // A failed Save moves on to the next plug-in with the same path.
        if (plugin->CanSave(image) && plugin->Save(path, image, nullptr)) {
            return true;
        }
    }
    return false;
}

} // namespace VQ::Graphic
