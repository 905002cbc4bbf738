#include "PageAccess.h"

namespace VQ::Graphic {

// Only the full-screen page needs a lock; until it is there every page's
// memory is valid as it stands.
PageAccess::PageAccess(GFXPage& page) : m_Page(page) { m_Ready = m_Page.GetData() != nullptr; }

PageAccess::~PageAccess() { static_cast<void>(m_Locked); }

} // namespace VQ::Graphic
