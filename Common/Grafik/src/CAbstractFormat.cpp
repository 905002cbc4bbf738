/*
 * Fallbacks for formats: saving a set is refused, and LoadImage detaches image (0, 0) from
 * LoadSet's result before deleting the set, so the image outlives it.
 */
#include "grafik/CAbstractFormat.h"

namespace VQ::Graphic {

bool CAbstractFormat::CanSaveSet(ImageSet*) { return false; }

const char* CAbstractFormat::GetDescription() { return "Abstract Plugin Base"; }

ImageData* CAbstractFormat::LoadImage(const char* path) {
    ImageSet* set = LoadSet(path);
    if (set == nullptr) {
        return nullptr;
    }
    ImageData* image = set->DetachImage(0, 0);
    delete set;
    return image;
}

bool CAbstractFormat::SaveSet(const char*, ImageSet*) { return false; }

} // namespace VQ::Graphic
