#include "PageAccess.h"

#include "grafik/DirectXPage.h"

namespace VQ::Graphic {

// Only the full-screen page has a lock; other pages that carry the flag draw
// on the memory they have.
PageAccess::PageAccess(GFXPage& page) {
    bool locked = true;
    if ((page.GetFlags() & GFXPage::PF_LOCK) != 0) {
        m_Locked = dynamic_cast<DirectXPage*>(&page);
        if (m_Locked != nullptr) {
            locked = m_Locked->BeginDraw();
        }
    }
    m_Ready = locked && page.GetData() != nullptr;
}

PageAccess::~PageAccess() {
    if (m_Locked != nullptr) {
        m_Locked->EndDraw();
    }
}

} // namespace VQ::Graphic
