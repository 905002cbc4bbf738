#pragma once

// Test seams of the GUI's process-wide state and of what a GUI document
// loader holds. Not for the program: tests use them to start a case as if
// the program had just started, and to see what a loader keeps.

#include <cstddef>

namespace GUI {
class Loader;
}

namespace GUI::test {

// The manager as it was made, when it has been: its components destroyed at
// once, no focus, capture, modal or held buttons, the system colours, no
// sections, background, renderer, framework, font, creation hooks, clips
// or screen size. Services and listeners stay with whoever added them.
void ResetManager();

// What the loader holds of the components it recorded; all of it is gone
// once each of them is destroyed.
struct LoaderHoldings {
    // Keys with a user.
    size_t textIdKeys = 0;
    size_t captionKeys = 0;
    // The captions kept to be expanded again, together.
    size_t captionBytes = 0;
    size_t pendingLists = 0;
    // Pending entries whose component is not yet destroyed.
    size_t pendingEntries = 0;
    size_t hottips = 0;
    size_t watched = 0;
};
LoaderHoldings Holdings(const Loader& loader);

// The entries the loader's maps (its key users, pending entries, hottips
// and watched components) have given out since it was made, counted by
// the maps themselves: every entry a walk over one looks at and every
// lookup by key.
size_t MapVisits(const Loader& loader);

} // namespace GUI::test
