/*
 * Gives tests a way to reset the displayer and to measure a loader from outside. The loader
 * functions take a const loader and reduce its five containers to plain numbers: sizes, distinct
 * keys, caption bytes and visit totals.
 */
#include "gui/test/Seams.h"

#include "gui/CGUIComponentDisplayer.h"
#include "gui/GUILoader.h"

#include <string>

namespace GUI::test {

// Does nothing when no manager exists.
void ResetManager() {
    CGUIComponentDisplayer* manager = CGUIComponentDisplayer::Existing();
    if (manager != nullptr) {
        manager->ResetToMade();
    }
}

namespace {

// The keys of the uses, each once: a key's uses lie together.
template <typename Uses, typename KeyOf> size_t DistinctKeys(const Uses& uses, KeyOf keyOf) {
    size_t keys = 0;
    const std::string* last = nullptr;
    for (const auto& use : uses) {
        // Compares only with the preceding key, so equal keys must be adjacent: a, a, b gives 2,
        // but a, b, a would give 3.
        keys += last == nullptr || *last != keyOf(use) ? 1 : 0;
        // Keeps an address, so keyOf must return a reference to the stored string, not a copy.
        last = &keyOf(use);
    }
    return keys;
}

} // namespace

LoaderHoldings Holdings(const Loader& loader) {
    LoaderHoldings holdings;
    holdings.textIdKeys =
        DistinctKeys(loader.m_TextIdUsers,
                     [](const auto& use) -> const std::string& { return use.first.first; });
    holdings.captionKeys = DistinctKeys(
        loader.m_CaptionUsers, [](const auto& use) -> const std::string& { return use.first; });
    holdings.pendingLists = loader.m_Pending.size();
    for (const auto& [root, entries] : loader.m_Pending) {
        for (const Loader::Pending& entry : entries) {
            // Entries with a null component are skipped, though their list still counts in
            // pendingLists.
            holdings.pendingEntries += entry.component != nullptr ? 1 : 0;
        }
    }
    holdings.hottips = loader.m_Hottips.size();
    holdings.watched = loader.m_Watched.size();
    for (const auto& [component, uses] : loader.m_Watched) {
        holdings.captionBytes += uses.caption.size();
    }
    return holdings;
}

size_t MapVisits(const Loader& loader) {
    return loader.m_TextIdUsers.Visits() + loader.m_CaptionUsers.Visits() +
           loader.m_Pending.Visits() + loader.m_Hottips.Visits() + loader.m_Watched.Visits();
}

} // namespace GUI::test
