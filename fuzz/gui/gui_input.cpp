// Any bytes as a sequence of input events into a GUI tree whose handlers
// delete, add, capture, drag and take the focus: routing must end, touch
// only live components and leave nothing behind. Each record is nine
// bytes, [u8 type][i32 value 1][i32 value 2] little-endian; after type
// 250 the manager updates, after 251 the tree is emptied and built again.

#include "gui/CGUIComponent.h"
#include "gui/CGUIComponentDisplayer.h"

#include <algorithm>
#include <cstdint>

namespace {

// Builds a small component tree in the one manager, then turns fixed-size records into input
// events and sends them through ProcessEvent, where the tree's handlers change the tree during the
// dispatch that called them. The manager outlives each call, so a run starts by building the tree
// and ends by emptying it.
constexpr size_t kRecord = 9;
constexpr size_t kMostRecords = 4096;

// Goes from the highest byte down, so 01 02 00 00 gives 0x0201 = 513 whatever the host's byte
// order. The value stays unsigned until the end, so the shifts are well defined even with the top
// bit set.
int32_t ReadLE32(const uint8_t* bytes) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return static_cast<int32_t>(value);
}

CGUIComponentDisplayer& Manager() { return CGUIComponentDisplayer::Instance(); }

// The handlers of the tree, each doing what a game state's might.
struct Mischief {
    // Deletes the very component whose handler is running; the one added in its place is top-level
    // and has no handlers.
    int DeleteAndAdd(const COutputEvent& event) {
        Manager().DeleteComponent(event.component);
        Manager().AddChild(new CGUIComponent(5, 5, 40, 40, 9));
        return 0;
    }
    int Capture(const COutputEvent& event) {
        event.component->CaptureMouse();
        return 0;
    }
    int Release(const COutputEvent& /*event*/) {
        Manager().ReleaseCapture();
        return 0;
    }
    int Focus(const COutputEvent& event) {
        event.component->TakeFocus();
        return 0;
    }
    int DeleteParent(const COutputEvent& event) {
        if (CComponent* parent = event.component->GetParentComponent()) {
            Manager().DeleteComponent(parent);
        }
        return 0;
    }
    // The children removed include the component that got the event, not just its siblings.
    int RemoveSiblings(const COutputEvent& event) {
        if (CComponent* parent = event.component->GetParentComponent()) {
            parent->RemoveAllChildren();
        }
        return 0;
    }
};

// The handlers keep this object's address, so it has to outlive every tree; it holds no state that
// could carry over between inputs.
Mischief s_Mischief;

// A null parent makes the part top-level in the manager. The pointer returned is for further
// setup, not for the caller to delete.
CGUIComponent* Part(CComponent* parent, int32_t x, int32_t y, int32_t w, int32_t h, int32_t id) {
    auto* part = new CGUIComponent(x, y, w, h, id);
    part->ModifyFlags(CComponent::kTabStop, 0);
    if (parent != nullptr) {
        parent->AddChild(part);
    } else {
        Manager().AddChild(part);
    }
    return part;
}

void BuildTree() {
    using Handler = CComponent::Handler;
    CGUIComponent* dialog = Part(nullptr, 100, 100, 300, 200, 1);
    dialog->ModifyEdge(CComponent::kRaised, 0);
    dialog->ModifyFlags(CComponent::kDraggable, CComponent::kTabStop);
    CGUIComponent* deleter = Part(dialog, 10, 10, 50, 20, 2);
    deleter->AddHandler(OE_LBUTTON_DOWN, Handler(&s_Mischief, &Mischief::DeleteAndAdd));
    CGUIComponent* capturer = Part(dialog, 70, 10, 50, 20, 3);
    capturer->AddHandler(OE_RBUTTON_DOWN, Handler(&s_Mischief, &Mischief::Capture));
    capturer->AddHandler(OE_RBUTTON_UP, Handler(&s_Mischief, &Mischief::Release));
    CGUIComponent* focuser = Part(dialog, 130, 10, 50, 20, 4);
    focuser->AddHandler(OE_MOUSE_ENTER, Handler(&s_Mischief, &Mischief::Focus));
    focuser->AddHandler(OE_KEY_DOWN, Handler(&s_Mischief, &Mischief::DeleteParent));
    CGUIComponent* remover = Part(dialog, 190, 10, 50, 20, 5);
    remover->AddHandler(OE_CHAR, Handler(&s_Mischief, &Mischief::RemoveSiblings));
    CGUIComponent* disabled = Part(dialog, 10, 40, 50, 20, 6);
    disabled->Enable(false);
    // Lies outside the dialog, so deleting the dialog through the focuser's handler doesn't reach
    // it.
    Part(nullptr, 0, 0, 640, 20, 7)
        ->AddHandler(OE_FOCUS_LOST, Handler(&s_Mischief, &Mischief::DeleteAndAdd));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BuildTree();
    // The division drops a partial record at the end: 20 bytes give 2 records and the last 2 bytes
    // go unread, so ReadLE32 stays inside the input.
    const size_t records = std::min(size / kRecord, kMostRecords);
    for (size_t i = 0; i < records; ++i) {
        const uint8_t* record = data + i * kRecord;
        const Brakko::tInputEvent event(record[0], ReadLE32(record + 1), ReadLE32(record + 5));
        Manager().ProcessEvent(event);
        // Types 250 and 251 have already gone through ProcessEvent as ordinary events by this
        // point.
        if (record[0] == 250) {
            Manager().Update(0.05f);
        } else if (record[0] == 251) {
            Manager().DeleteAllComponents();
            BuildTree();
        }
    }
    Manager().DeleteAllComponents();
    // One more event after the tree is gone, so a pointer the manager still held to a deleted
    // component could show up here.
    Manager().ProcessEvent(Brakko::tInputEvent(1, 0, 0));
    return 0;
}
