#pragma once

// The page memory for one drawing operation. A page whose memory is valid
// only while locked is locked for the operation's length; a lock its owner
// holds already stays.

#include "grafik/GFXPage.h"

namespace VQ::Graphic {

class DirectXPage;

class PageAccess {
public:
    explicit PageAccess(GFXPage& page);
    ~PageAccess();
    PageAccess(const PageAccess&) = delete;
    PageAccess& operator=(const PageAccess&) = delete;

    // False when the lock failed or the page has no memory: the operation
    // draws nothing and reports the failure.
    bool Ready() const { return m_Ready; }

private:
    // The page that BeginDraw was called on, so that EndDraw follows.
    DirectXPage* m_Locked = nullptr;
    bool m_Ready = false;
};

} // namespace VQ::Graphic
