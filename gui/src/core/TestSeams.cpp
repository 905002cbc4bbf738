#include "gui/test/Seams.h"

#include "gui/CGUIComponentDisplayer.h"

namespace GUI::test {

void ResetManager() {
    CGUIComponentDisplayer* manager = CGUIComponentDisplayer::Existing();
    if (manager != nullptr) {
        manager->ResetToMade();
    }
}

} // namespace GUI::test
