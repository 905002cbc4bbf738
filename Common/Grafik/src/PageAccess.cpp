#include "PageAccess.h"

namespace VQ::Graphic {

// Only the full-screen page needs a lock; until it is there every page's
// memory is valid as it stands.
PageAccess::PageAccess(GFXPage& page) : m_Ready(page.GetData() != nullptr) {}

} // namespace VQ::Graphic
