#include "window_image.h"

#include "caret.h"
#include "display/surface_display.h"
#include "geometry.h"
#include "non_client.h"
#include "present_schedule.h"
#include "update_lock.h"

#include <algorithm>

namespace plat::detail {
namespace {

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

// Transparent children (group boxes) lie beneath their siblings; of the
// others the first made is on top, as hit testing finds them. Composing
// calls no procedure, so the records stay as they are while it runs.
std::vector<const WindowRecord*> ChildrenBottomUp(const WindowRecord& parent) {
    std::vector<const WindowRecord*> order;
    const WindowList& dependents = DependentsOf(parent.handle);
    const auto shown = [](const WindowRecord& window, bool transparent) {
        return window.IsChild() && window.visible &&
               ((window.exStyle & WS_EX_TRANSPARENT) != 0) == transparent;
    };
    for (const auto& [key, window] : dependents) {
        if (shown(*window, true)) {
            order.push_back(window.get());
        }
    }
    for (auto at = dependents.rbegin(); at != dependents.rend(); ++at) {
        if (shown(*at->second, false)) {
            order.push_back(at->second.get());
        }
    }
    return order;
}

// The window with the top left corner of its drawn rectangle at `at`.
void ComposeInto(const WindowRecord& window, Surface& image, POINT at, const RECT& clip,
                 int depth) {
    const RECT drawn = DrawnRect(window);
    const RECT area = Intersect(
        clip, {at.x, at.y, at.x + drawn.right - drawn.left, at.y + drawn.bottom - drawn.top});
    if (area.left == area.right || area.top == area.bottom) {
        return;
    }
    if (const Surface* held = HeldPicture(window)) {
        image.Blit(at, *held, area);
        return;
    }
    PaintFrame(window, image, at, area);
    const POINT client{at.x + window.origin.x - drawn.left, at.y + window.origin.y - drawn.top};
    const RECT clientArea = Intersect(
        area, {client.x, client.y, client.x + window.client.cx, client.y + window.client.cy});
    image.Blit(client, window.surface, clientArea);
    DrawCaret(window, image, client, clientArea);
    // Deeper than any dialog; a loop of parents cannot be made, this only
    // keeps the stack safe.
    if (depth > 64) {
        return;
    }
    for (const WindowRecord* child : ChildrenBottomUp(window)) {
        const RECT childDrawn = DrawnRect(*child);
        ComposeInto(*child, image, {client.x + childDrawn.left, client.y + childDrawn.top},
                    clientArea, depth + 1);
    }
}

} // namespace

Surface ComposeImage(const WindowRecord& root) {
    const SIZE shown = ShownSize(DrawnRect(root));
    Surface image;
    image.Resize(shown.cx, shown.cy);
    ComposeInto(root, image, {0, 0}, {0, 0, image.Width(), image.Height()}, 0);
    return image;
}

WindowPtr RootOf(const WindowRecord& window) {
    WindowPtr at = FindWindowRecord(window.handle);
    for (int depth = 0; at != nullptr && at->IsChild() && depth < 64; ++depth) {
        WindowPtr parent = FindWindowRecord(at->parent);
        if (parent == nullptr) {
            break;
        }
        at = parent;
    }
    return at;
}

void PresentWindow(const WindowRecord& window) {
    if (const WindowPtr root = RootOf(window)) {
        if (root->claimed) {
            DrawFrameOverClaimedWindow(*root, FrameBuffer::Front);
            NotePresented(*root);
        } else {
            ShowSurface(*root);
        }
    }
}

} // namespace plat::detail
