/*
 * Gives controls their common behaviour: geometry, flags, focus, dragging, output handlers and
 * text layout. Setters for size, position, caption and the enabled state send an event to the
 * component itself, so an override of ProcessEvent can step in before HandleBase does the work.
 * ProcessEvent offers an event to the container's routing first and to HandleBase only if that
 * left it unhandled. The client rectangle is the window less its edges, so changes of edge or
 * style send the size again to renew it. Deletion is announced once, either on CE_DELETING or in
 * the destructor, with m_bDestroyedRaised as the mark.
 */
#include "gui/CComponent.h"

#include "frame/BRenderer.h"

#include <algorithm>

CComponent::CComponent(int32_t id) : CComponent(0, 0, 0, 0, std::string(), id) {}

CComponent::CComponent(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : CComponent(x, y, width, height, std::string(), id) {}

CComponent::CComponent(int32_t x, int32_t y, int32_t width, int32_t height,
                       const std::string& caption, int32_t id)
    : m_Position(x, y), m_Width(width), m_Height(height), m_Caption(caption), m_ID(id) {
    m_Name = "Component";
    UpdateOwnClientRect();
}

// The copy starts without focus, mouse, drag or deletion state, as these belong to the source's
// place in its tree. Handlers and the font pointer come along, so a clone answers output events as
// its source does.
CComponent::CComponent(const CComponent& other)
    : CComponentContainer(other), VQ::ICloneAble(other), VQ::EventListener<CComponentEvent>(other),
      m_Edge(other.m_Edge), m_Style(other.m_Style), m_UserValue(other.m_UserValue),
      m_Position(other.m_Position), m_DragAnchor(other.m_DragAnchor), m_Width(other.m_Width),
      m_Height(other.m_Height),
      m_Flags(other.m_Flags & ~(kFocused | kMouseInside | kDragging | kDeleting)),
      m_Caption(other.m_Caption), m_ID(other.m_ID), m_HottipID(other.m_HottipID),
      m_TextAlignment(other.m_TextAlignment), m_Colors(other.m_Colors),
      m_OwnColors(other.m_OwnColors), m_Handlers(other.m_Handlers), m_pFont(other.m_pFont) {}

// A tree deleted without being attached, or a component whose override
// swallowed CE_DELETING, still tells its handlers and listeners.
CComponent::~CComponent() {
    if (!m_bDestroyedRaised) {
        // Set before the dispatch, so that nothing a handler causes can announce the destruction
        // again. Parts of derived classes are already gone at this point.
        m_bDestroyedRaised = true;
        DispatchOutputEvent(this, m_ID, OE_DESTROYED, 0, 0, 0, 0);
    }
    // Done here and after the dispatch, so handlers of the destruction still find the children.
    DestroyChildren();
}

VQ::ICloneAble* CComponent::Clone() const {
    auto* copy = new CComponent(*this);
    // The clone gets the class's name, not the one its source may have been given.
    copy->SetName("Component");
    return copy;
}

void CComponent::SetParentLinks(CComponentContainer* parent, CComponent* parentComponent) {
    m_pParent = parent;
    m_pParentComponent = parentComponent;
}

// Null means the child was not taken and still belongs to the caller, as ComponentFromXML relies
// on. A component that is already a child is returned without being linked again.
CComponent* CComponent::AddChild(CComponent* component) {
    if (component == nullptr) {
        return nullptr;
    }
    if (IsChild(component)) {
        return component;
    }
    if (CComponentContainer::AddChild(component) == nullptr) {
        return nullptr;
    }
    component->m_pParentComponent = this;
    // An owner set beforehand is kept; only a component without one gets its parent as owner.
    if (component->m_pOwner == nullptr) {
        component->m_pOwner = this;
    }
    return component;
}

// Unlike the container's, no CE_DETACHED.
void CComponent::RemoveChild(CComponent* component) {
    // A child on its way to deletion is left where it is.
    if (!IsChild(component) || component->IsBeingDeleted()) {
        return;
    }
    ForgetSubtree(component);
    Unlink(component);
}

// Each child is told of its deletion before the list is taken, as a
// deleted child is.
void CComponent::RemoveAllChildren() {
    // Walks a copy, since a handler may change the child list while the children are being told.
    for (CComponent* child : std::vector<CComponent*>(m_Children)) {
        if (!child->IsBeingDeleted() && !child->m_bDeleteStarted) {
            // Marked before the event, so a child is not told twice if its handler leads back
            // here.
            child->m_bDeleteStarted = true;
            child->ProcessEvent(CComponentEvent(CE_DELETING));
        }
    }
    for (CComponent* child : TakeAllChildren()) {
        DestroyUnlinked(child);
    }
}

bool CComponent::ProcessEvent(const CComponentEvent& event) {
    if (IsBeingDeleted()) {
        return false;
    }
    // A disabled component, or one under a disabled ancestor, refuses input only. Events such as
    // CE_ENABLE must still pass, or it could not be enabled again.
    if (IsInputEvent(event.type) && !IsEnabled()) {
        return false;
    }
    // Raised ahead of the routing, so the handlers hear of it even if the event is handled there.
    if (event.type == CE_ATTACHED) {
        DispatchOutput(OE_ATTACHED, 0, 0, 0, 0);
    } else if (event.type == CE_DETACHED) {
        DispatchOutput(OE_DETACHED, 0, 0, 0, 0);
    }
    if (CComponentContainer::ProcessEvent(event)) {
        return true;
    }
    return HandleBase(event);
}

// Handlers get x, y, the button mask and the event's value, in this order.
void CComponent::RaiseMouse(int32_t type, const CComponentEvent& event) {
    RaiseOutput(type, event.position.x, event.position.y, event.buttons, event.value);
}

void CComponent::RaiseKey(int32_t type, const CComponentEvent& event) {
    RaiseOutput(type, event.code & 0xFFFF, 0, 0, 0);
}

void CComponent::EnterOnce(const CComponentEvent& event) {
    if ((m_Flags & kMouseInside) != 0) {
        return;
    }
    // Set before the event goes out, so a move sent by a handler of the enter does not cause a
    // second one.
    m_Flags |= kMouseInside;
    CComponentEvent enter(CE_MOUSE_ENTER);
    enter.buttons = event.buttons;
    enter.position = event.position;
    ProcessEvent(enter);
}

bool CComponent::HasChildAt(const Point& point) const {
    return ComponentAt(point, false, false) != nullptr;
}

// The anchor is the mouse in screen coordinates; the root moves the
// component by the mouse's travel from it.
bool CComponent::StartDrag(const CComponentEvent& event) {
    // BeginDrag comes last because it sets the dragging flag; a missing left button or kDraggable
    // must not leave a component marked.
    if ((event.buttons & 1) == 0 || (m_Flags & kDraggable) == 0 || !BeginDrag()) {
        return false;
    }
    m_DragAnchor = event.position;
    CComponentContainer* root = GetRoot();
    // Converts the anchor in place from this component's coordinates to the screen's.
    root->ClientToScreen(m_DragAnchor, this);
    root->SetDragged(this);
    return true;
}

// The default reaction to whatever the container's routing left unhandled. False lets the event go
// on, and most input ends so even after its output was raised. While the component is being
// dragged, the mouse cases raise nothing and change nothing.
bool CComponent::HandleBase(const CComponentEvent& event) {
    const bool dragging = (m_Flags & kDragging) != 0;
    switch (event.type) {
    case CE_MOUSE_ENTER:
        RaiseOutput(OE_MOUSE_ENTER, 0, 0, 0, 0);
        return false;
    case CE_MOUSE_LEAVE:
        RaiseOutput(OE_MOUSE_LEAVE, 0, 0, 0, 0);
        return false;
    case CE_MOUSE_MOVE:
        if (dragging) {
            return false;
        }
        if (IsInside(event.position)) {
            EnterOnce(event);
        }
        RaiseMouse(OE_MOUSE_MOVE, event);
        return false;
    case CE_LBUTTON_DOWN:
        if (dragging) {
            return false;
        }
        RaiseMouse(OE_LBUTTON_DOWN, event);
        // A press over a child neither takes the focus for this component nor counts as handled.
        if (HasChildAt(event.position)) {
            return false;
        }
        if ((m_Flags & kNoClickFocus) == 0) {
            TakeFocus();
        }
        return true;
    case CE_LBUTTON_UP:
        if (!dragging) {
            RaiseMouse(OE_LBUTTON_UP, event);
        }
        return false;
    case CE_NC_MOUSE_MOVE:
        if (dragging) {
            return false;
        }
        // Entering by the frame counts as entering the component. A press there takes the focus,
        // and with the left button it may start a drag, which decides the result.
        EnterOnce(event);
        if (event.buttons != 0 && (m_Flags & kNoClickFocus) == 0) {
            TakeFocus();
        }
        return StartDrag(event);
    case CE_RBUTTON_DOWN:
        if (dragging) {
            return false;
        }
        RaiseMouse(OE_RBUTTON_DOWN, event);
        if (!HasChildAt(event.position) && (m_Flags & kNoClickFocus) == 0) {
            TakeFocus();
        }
        return false;
    case CE_RBUTTON_UP:
        if (!dragging) {
            RaiseMouse(OE_RBUTTON_UP, event);
        }
        return false;
    case CE_KEY_DOWN:
        RaiseKey(OE_KEY_DOWN, event);
        return false;
    case CE_KEY_UP:
        RaiseKey(OE_KEY_UP, event);
        return false;
    case CE_CHAR:
        RaiseKey(OE_CHAR, event);
        return false;
    case CE_FOCUS_LOST:
        DispatchOutput(OE_FOCUS_LOST, 0, 0, 0, 0);
        return false;
    case CE_SET_SIZE:
        m_Width = event.position.x;
        m_Height = event.position.y;
        UpdateClientRect();
        return true;
    case CE_SET_POSITION:
        m_Position = event.position;
        DispatchOutput(OE_MOVED, m_Position.x, m_Position.y, 0, 0);
        return true;
    // Has to arrive before the component is marked as being deleted, since ProcessEvent and
    // RaiseOutput ignore it from then on.
    case CE_DELETING:
        // The modal state is given up first, so handlers of OE_DESTROYED no longer find this
        // component modal.
        if (GetRoot()->GetModal() == this) {
            GetRoot()->SetModal(nullptr);
        }
        m_bDestroyedRaised = true;
        RaiseOutput(OE_DESTROYED, 0, 0, 0, 0);
        return false;
    case CE_ENABLE:
        // Any value but 0 enables. Only this component's flag changes; its descendants follow
        // because IsEnabled looks upwards.
        m_Flags = event.value != 0 ? (m_Flags & ~kDisabled) : (m_Flags | kDisabled);
        return false;
    case CE_SET_CLIENT_SIZE: {
        Point size = event.position;
        // Turns the wanted client size into a window size: with edges of 2 on the four sides, a
        // client of 100 by 50 needs a window of 104 by 54.
        AdjustFrameSize(size, true);
        m_Width = size.x;
        m_Height = size.y;
        UpdateClientRect();
        return true;
    }
    case CE_SET_CAPTION:
        if (event.value != 0) {
            // The value is the address of the caller's string, valid only during the call, so the
            // text is copied.
            m_Caption = *reinterpret_cast<const std::string*>(event.value);
        }
        return true;
    default:
        return false;
    }
}

// Direct children are tried before deeper levels, so a child wins over a grandchild with the same
// id. Children being deleted are passed over together with what is below them.
CComponent* CComponent::FindChildByID(int32_t id) {
    for (CComponent* child : m_Children) {
        if (!child->IsBeingDeleted() && child->GetID() == id) {
            return child;
        }
    }
    for (CComponent* child : m_Children) {
        if (child->IsBeingDeleted()) {
            continue;
        }
        if (CComponent* found = child->FindChildByID(id)) {
            return found;
        }
    }
    return nullptr;
}

void CComponent::DispatchOutput(int32_t type, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4) {
    DispatchOutputEvent(this, m_ID, type, p1, p2, p3, p4);
}

void CComponent::RaiseOutput(int32_t type, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4) {
    // A component being deleted raises nothing more through here; DispatchOutput has no such test.
    if (!IsBeingDeleted()) {
        RaiseOutputEvent(this, m_ID, type, p1, p2, p3, p4);
    }
}

std::string CComponent::GetCaption() const { return m_Caption; }

uint32_t CComponent::ModifyStyle(uint32_t add, uint32_t remove) {
    // Bits are removed before others are added, so one named in both masks ends up set.
    m_Style = (m_Style & ~remove) | add;
    ProcessEvent(CComponentEvent(CE_STYLE_CHANGED, this));
    // The size stays the same, but CE_SET_SIZE makes the client rectangle be worked out again, as
    // an override's edges may depend on the style.
    SetSize(m_Width, m_Height);
    return m_Style;
}

uint32_t CComponent::ModifyFlags(uint32_t add, uint32_t remove) {
    m_Flags = (m_Flags & ~remove) | add;
    ProcessEvent(CComponentEvent(CE_FLAGS_CHANGED, this));
    return m_Flags;
}

uint32_t CComponent::ModifyEdge(uint32_t add, uint32_t remove) {
    m_Edge = (m_Edge & ~remove) | add;
    ProcessEvent(CComponentEvent(CE_EDGE_CHANGED, this));
    // The new edge may be thicker or thinner, so the client rectangle has to follow while the
    // outer size stays.
    SetSize(m_Width, m_Height);
    return m_Edge;
}

void CComponent::SetTextAlignment(uint32_t bits) { m_TextAlignment = bits; }

void CComponent::AdjustFrameSize(Point& size, bool toWindow) {
    // Edges 3 and 4 are the left and right ones, 1 and 6 the top and bottom ones, as in
    // UpdateClientRect.
    const Point frame(GetEdgeWidth(3) + GetEdgeWidth(4), GetEdgeHeight(1) + GetEdgeHeight(6));
    if (toWindow) {
        size += frame;
    } else {
        size -= frame;
    }
}

// For the constructor: the qualified calls state that the base edges are meant, since overrides in
// derived classes cannot be reached from there. UpdateClientRect is the one that asks the
// overrides.
void CComponent::UpdateOwnClientRect() {
    m_ClientRect = Rect(0, 0, m_Width, m_Height);
    m_ClientRect.left += CComponent::GetEdgeWidth(3);
    m_ClientRect.right -= CComponent::GetEdgeWidth(4);
    m_ClientRect.top += CComponent::GetEdgeHeight(1);
    m_ClientRect.bottom -= CComponent::GetEdgeHeight(6);
}

void CComponent::UpdateClientRect() {
    m_ClientRect = Rect(0, 0, m_Width, m_Height);
    m_ClientRect.left += GetEdgeWidth(3);
    m_ClientRect.right -= GetEdgeWidth(4);
    m_ClientRect.top += GetEdgeHeight(1);
    m_ClientRect.bottom -= GetEdgeHeight(6);
}

void CComponent::Update(float /*elapsed*/) {}

bool CComponent::IsInClientArea(const Point& point) {
    // The point counts from the client area's own corner, so it is tested from 0 up to the width
    // and height and not against the rectangle's sides.
    return point.x >= 0 && point.y >= 0 && point.x < m_ClientRect.Width() &&
           point.y < m_ClientRect.Height();
}

bool CComponent::IsMouseInside() const { return (m_Flags & kMouseInside) != 0; }

bool CComponent::IsInside(const Point& point) {
    return point.x >= 0 && point.x < m_Width && point.y >= 0 && point.y < m_Height;
}

// Changes nothing itself: HandleBase stores the size when the event reaches it, so an override
// that handles CE_SET_SIZE first decides what happens.
void CComponent::SetSize(int32_t width, int32_t height) {
    CComponentEvent event(CE_SET_SIZE);
    event.position = Point(width, height);
    ProcessEvent(event);
}

void CComponent::SetPosition(int32_t x, int32_t y) {
    CComponentEvent event(CE_SET_POSITION);
    event.position = Point(x, y);
    ProcessEvent(event);
}

void CComponent::SetClientSize(int32_t width, int32_t height) {
    CComponentEvent event(CE_SET_CLIENT_SIZE);
    event.position = Point(width, height);
    ProcessEvent(event);
}

void CComponent::ApplyCaption(const std::string& text) {
    CComponentEvent event(CE_SET_CAPTION);
    event.value = reinterpret_cast<intptr_t>(&text);
    ProcessEvent(event);
}

void CComponent::SetCaption(const std::string& text) { ApplyCaption(text); }

void CComponent::SetCaption(const char* text) {
    // A null text becomes an empty caption.
    ApplyCaption(std::string(text != nullptr ? text : ""));
}

void CComponent::Enable(bool enable) {
    CComponentEvent event(CE_ENABLE);
    event.value = enable ? 1 : 0;
    ProcessEvent(event);
}

// kThin wins over the other bits and gives 1; without it, sunken or raised edges take 2. A plain
// edge still takes 1, so a window 100 wide has a client area 98 wide.
int32_t CComponent::GetEdgeWidth(int32_t /*index*/) {
    if ((m_Edge & kThin) != 0) {
        return 1;
    }
    return (m_Edge & (kSunken | kRaised)) != 0 ? 2 : 1;
}

int32_t CComponent::GetEdgeHeight(int32_t index) { return CComponent::GetEdgeWidth(index); }

void CComponent::SetFont(Brakko::BFont* font) { m_pFont = font; }

// The hidden focus holder hands the focus on within its parent.
void CComponent::SetVisible(bool show) {
    // Showing only clears the flag and gives no focus back.
    if (show) {
        m_Flags &= ~kHidden;
        return;
    }
    m_Flags |= kHidden;
    CComponent* focus = GetRoot()->GetFocus();
    // The focus moves only if its holder is this component or belongs to it, as IsChildOf sees it.
    if (focus == nullptr || m_pParent == nullptr || (focus != this && !focus->IsChildOf(this))) {
        return;
    }
    // The hidden flag is already set when the search runs. If it finds no other stop, the focus
    // stays where it is, and RouteKey passes the hidden holder over.
    if (CComponent* next = m_pParent->NextTabStop(focus, false)) {
        next->TakeFocus();
    }
}

// Looks at this component's own flags only, unlike IsEnabled; the manager's IsShown asks the
// ancestors too.
bool CComponent::IsVisible() const { return (m_Flags & (kDeleting | kHidden)) == 0; }

bool CComponent::IsEnabled() const {
    for (const CComponent* c = this; c != nullptr; c = c->m_pParentComponent) {
        if ((c->m_Flags & (kDeleting | kDisabled)) != 0) {
            return false;
        }
    }
    return true;
}

uint32_t CComponent::GetColor(uint32_t index) const {
    return index < kColorCount ? m_Colors[index] : 0;
}

bool CComponent::HasCustomColor(uint32_t index) const {
    return index < kColorCount && m_OwnColors[index];
}

void CComponent::SetColor(uint32_t index, uint32_t argb, bool isDefault) {
    if (index < kColorCount) {
        m_Colors[index] = argb;
        // A default colour also clears the custom mark left by an earlier call.
        m_OwnColors[index] = !isDefault;
    }
}

Rect CComponent::GetWindowRect() const { return Rect(0, 0, m_Width, m_Height); }

Rect CComponent::GetWindowRectInRoot() const {
    Rect rect(m_Position.x, m_Position.y, m_Width, m_Height);
    for (const CComponent* p = m_pParentComponent; p != nullptr; p = p->m_pParentComponent) {
        // A child's position counts from its parent's client corner, so both offsets are added at
        // each level. A child at (10, 10) in a parent at (100, 50) with edges of 2 comes out at
        // (112, 62).
        rect.Offset(p->m_Position + p->m_ClientRect.TopLeft());
    }
    return rect;
}

void CComponent::TakeFocus() {
    // Without a parent there is no manager's tree to hold the focus in, and a disabled component,
    // or one under a disabled ancestor, may not have it.
    if (m_pParent != nullptr && IsEnabled()) {
        GetRoot()->SetFocus(this);
    }
}

void CComponent::CaptureMouse() { GetRoot()->SetCapture(this); }

void CComponent::BeginModal() { GetRoot()->SetModal(this); }

bool CComponent::BeginDrag() {
    // Refusing a second start keeps StartDrag from moving the anchor in the middle of a drag.
    if ((m_Flags & kDragging) != 0) {
        return false;
    }
    m_Flags |= kDragging;
    return true;
}

void CComponent::EndDrag() { m_Flags &= ~kDragging; }

void CComponent::Close(intptr_t result) {
    if (m_pParent == nullptr) {
        return;
    }
    // Raised before the deletion, so handlers get the result while the component is still whole. A
    // component without a parent is not closed at all.
    RaiseOutput(OE_CLOSED, result, 0, 0, 0);
    m_pParent->DeleteChild(this);
}

void CComponent::CenterIn(CComponent* reference) {
    // Without a reference the parent component serves as the area, then the parent container; with
    // none of them the position stays.
    CComponentContainer* area = reference;
    if (area == nullptr) {
        area = m_pParentComponent;
    }
    if (area == nullptr) {
        area = m_pParent;
    }
    if (area == nullptr) {
        return;
    }
    Rect client;
    area->GetClientRect(client);
    // A component 200 wide in an area 800 wide goes to x 300; one wider than the area gets a
    // negative x.
    SetPosition((client.Width() - m_Width) / 2, (client.Height() - m_Height) / 2);
}

bool CComponent::IsChildOf(const CComponent* other) const {
    if (other == nullptr) {
        return false;
    }
    // The subtree test starts at the component itself, so a component counts as its own child
    // here.
    if (IsInSubtreeOf(other)) {
        return true;
    }
    // Then follows the owners, so a component that belongs to another one without lying in its
    // subtree is still found, as is one whose parent component is owned by it.
    for (const CComponent* c = this; c != nullptr; c = c->m_pOwner) {
        if (c->m_pOwner == other ||
            (c->m_pParentComponent != nullptr && c->m_pParentComponent->m_pOwner == other)) {
            return true;
        }
        // A component that owns itself would keep this loop going for ever.
        if (c->m_pOwner == c) {
            return false;
        }
    }
    return false;
}

bool CComponent::IsInSubtreeOf(const CComponent* ancestor) const {
    for (const CComponent* c = this; c != nullptr; c = c->m_pParentComponent) {
        if (c == ancestor) {
            return true;
        }
    }
    return false;
}

void CComponent::AddHandler(int32_t type, const Handler& handler) {
    std::vector<Handler>& list = m_Handlers[type];
    // An equal handler is not entered twice, so one RemoveHandler is enough to take it out.
    if (std::find(list.begin(), list.end(), handler) == list.end()) {
        list.push_back(handler);
    }
}

void CComponent::RemoveHandler(int32_t type, const Handler& handler) {
    const auto found = m_Handlers.find(type);
    if (found != m_Handlers.end()) {
        std::erase(found->second, handler);
    }
}

// A copy of the list, so that a handler may add or remove handlers.
void CComponent::CallHandlers(const COutputEvent& event) const {
    const auto found = m_Handlers.find(event.type);
    if (found == m_Handlers.end()) {
        return;
    }
    // As the copy is used to its end, a handler removed during the call still runs this time, and
    // one added waits for the next event.
    const std::vector<Handler> handlers = found->second;
    for (const Handler& handler : handlers) {
        handler(event);
    }
}

int32_t CComponent::TextWidth(const std::string& text) const {
    // Needs a font, as LineHeight does; BreakLine and TextPosition return early without one.
    return m_pFont->TextWidth(text.c_str());
}

int32_t CComponent::LineHeight() const { return m_pFont->TextHeight(nullptr); }

void CComponent::LayoutText(const std::string& text, Rect& rect, std::vector<std::string>& lines,
                            bool measure) const {
    // Differs from SplitLines only in wrapping at the rectangle's width.
    BreakLine(text, rect, lines, measure, true);
}

void CComponent::SplitLines(const std::string& text, Rect& rect, std::vector<std::string>& lines,
                            bool measure) const {
    BreakLine(text, rect, lines, measure, false);
}

// Line feeds and a backslash followed by n end lines, other control
// characters are dropped. A wrap breaks after the last blank before the
// place where the width is reached, else there, and drops the character at
// the break, so that every break uses up at least one character.
void CComponent::BreakLine(const std::string& text, Rect& rect, std::vector<std::string>& lines,
                           bool measure, bool wrap) const {
    lines.clear();
    // Without a font the result is no lines at all, and the rectangle stays as it was.
    if (m_pFont == nullptr) {
        return;
    }
    int32_t widest = 0;
    const auto addLine = [&](std::string line) {
        if (measure) {
            widest = std::max(widest, TextWidth(line));
        }
        lines.push_back(std::move(line));
    };
    std::string rest = text;
    size_t i = 0;
    // rest is the text not yet put into a line, and i is the length of its start that has been
    // accepted for the current one. Text ending in a line feed gets no empty line after it,
    // because rest is then empty.
    while (!rest.empty()) {
        if (i >= rest.size()) {
            addLine(rest);
            break;
        }
        const auto c = static_cast<unsigned char>(rest[i]);
        if (c < 32) {
            if (c == '\n') {
                addLine(rest.substr(0, i));
                rest.erase(0, i + 1);
                i = 0;
            } else {
                // i stays, since the next character has moved into this place.
                rest.erase(i, 1);
            }
            continue;
        }
        if (c == '\\' && i + 1 < rest.size() && rest[i + 1] == 'n') {
            addLine(rest.substr(0, i));
            rest.erase(0, i + 2);
            i = 0;
            continue;
        }
        // With 10 pixels a character and a width of 50, "ab cdef" reaches the width at i = 5. The
        // last blank before that is at 2, so the line is "ab" and "cdef" is left, the blank being
        // dropped.
        if (wrap && TextWidth(rest.substr(0, i)) >= rect.Width()) {
            // A blank in first place is not used for a break, as the line before it would be
            // empty.
            const size_t blank = i > 1 ? rest.rfind(' ', i - 1) : std::string::npos;
            const size_t cut = blank != std::string::npos && blank >= 1 ? blank : i;
            addLine(rest.substr(0, cut));
            rest.erase(0, cut + 1);
            i = 0;
            continue;
        }
        ++i;
    }
    if (measure) {
        // When measuring, the rectangle is replaced: its corner goes to (0, 0), its width is that
        // of the widest line, and its height is the line count times the line height.
        rect = Rect(0, 0, widest, static_cast<int32_t>(lines.size()) * LineHeight());
    }
}

Point CComponent::TextPosition(const std::string& text, uint32_t alignment,
                               const Rect* rect) const {
    // Without a rectangle the text is placed in the client area's size, counted from the default
    // point.
    Point start = rect != nullptr ? rect->TopLeft() : Point();
    if (m_pFont == nullptr) {
        return start;
    }
    const int32_t width = rect != nullptr ? rect->Width() : m_ClientRect.Width();
    const int32_t height = rect != nullptr ? rect->Height() : m_ClientRect.Height();
    const int32_t lineHeight = LineHeight();
    const int32_t textWidth = TextWidth(text);
    // Bits 4 and 8 together centre vertically, and 8 alone aligns to the bottom; otherwise the
    // text stays at the top. Bits 1 and 2 do the same for centre, right and left. With 0xF, a text
    // of 40 by 12 in a rectangle of 100 by 20 at (10, 5) starts at (40, 9).
    if ((alignment & 0xC) == 0xC) {
        start.y += (height - lineHeight) / 2;
    } else if ((alignment & 0x8) != 0) {
        start.y += height - lineHeight;
    }
    if ((alignment & 0x3) == 0x3) {
        start.x += (width - textWidth) / 2;
    } else if ((alignment & 0x2) != 0) {
        start.x += width - textWidth;
    }
    return start;
}
