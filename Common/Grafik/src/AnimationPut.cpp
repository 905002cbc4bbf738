/*
 * Draws the image that GetImage returns for m_Position; if there is none, it logs that and returns
 * 0 undrawn.
 */
#include "foundation/DebugLog.h"
#include "grafik/Animation.h"

namespace VQ::Graphic {

int Animation::PutAnimation(GFXPage* page, int32_t x, int32_t y, uint32_t flags, Image* mask) {
    Image* image = GetImage(m_Position);
    if (image == nullptr) {
        LogToViewer("Fehler: Animation.PutAnimation No Image found.");
        return 0;
    }
    return image->PutImage(page, x, y, flags, mask);
}

} // namespace VQ::Graphic
