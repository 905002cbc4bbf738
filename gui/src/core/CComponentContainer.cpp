#include "gui/CComponentContainer.h"

#include "foundation/DebugLog.h"
#include "gui/CComponent.h"

#include <algorithm>
#include <string>

namespace {

// One delivery at a time runs in the program's one thread; the state is the
// library's, so it is made before any manager and outlives it.
struct DeliveryState {
    int32_t depth = 0;
    bool flushRequested = false;
    std::vector<CComponent*> parked;
};
DeliveryState s_Delivery;

// Walks iterate a copy: handlers may add, remove or delete components, and
// deferred destruction keeps every pointer of the copy valid.
std::vector<CComponent*> Snapshot(const std::vector<CComponent*>& children) { return children; }

int32_t FrameEventType(int32_t type) {
    switch (type) {
    case CE_MOUSE_MOVE:
        return CE_NC_MOUSE_MOVE;
    case CE_LBUTTON_DOWN:
        return CE_NC_LBUTTON_DOWN;
    case CE_LBUTTON_UP:
        return CE_NC_LBUTTON_UP;
    case CE_RBUTTON_DOWN:
        return CE_NC_RBUTTON_DOWN;
    case CE_RBUTTON_UP:
        return CE_NC_RBUTTON_UP;
    default:
        return 0;
    }
}

bool IsPositionalMouseEvent(int32_t type) {
    return type == CE_MOUSE_MOVE || type == CE_MOUSE_WHEEL || type == CE_LBUTTON_DOWN ||
           type == CE_LBUTTON_UP || type == CE_RBUTTON_DOWN || type == CE_RBUTTON_UP;
}

Point ClientOffsetOf(CComponent* component) {
    Point offset;
    component->GetClientOffset(offset);
    return offset;
}

} // namespace

CComponentContainer::DeliveryScope::DeliveryScope(CComponentContainer& root) : m_Root(root) {
    ++s_Delivery.depth;
}

// What the delivery asked for runs now, still counted as a delivery, so
// that destructors which raise events to handlers that delete again only
// add to the work of this loop.
CComponentContainer::DeliveryScope::~DeliveryScope() {
    if (s_Delivery.depth > 1) {
        --s_Delivery.depth;
        return;
    }
    while (s_Delivery.flushRequested || !s_Delivery.parked.empty()) {
        const bool flush = s_Delivery.flushRequested;
        s_Delivery.flushRequested = false;
        std::vector<CComponent*> parked;
        parked.swap(s_Delivery.parked);
        if (flush) {
            m_Root.FlushNow(true);
        }
        for (CComponent* component : parked) {
            delete component;
        }
    }
    --s_Delivery.depth;
}

bool CComponentContainer::IsDelivering() { return s_Delivery.depth > 0; }

void CComponentContainer::DestroyUnlinked(CComponent* component) {
    if (IsDelivering()) {
        s_Delivery.parked.push_back(component);
        return;
    }
    delete component;
}

CComponentContainer::CComponentContainer() = default;

CComponentContainer::CComponentContainer(const CComponentContainer& other)
    : VQ::EventProducer<COutputEvent>(other), VQ::EventListener<COutputEvent>(other),
      m_ClientRect(other.m_ClientRect), m_bInputDisabled(other.m_bInputDisabled),
      m_LastButtons(other.m_LastButtons) {}

// Components destroy their children in their own destructor and the
// manager in its own, so that no child talks to a half-destroyed parent;
// what is left here is a plain container's.
CComponentContainer::~CComponentContainer() { DestroyChildren(); }

// Counted as a delivery, so that handlers of the children's last events
// cannot flush this list under the loop.
void CComponentContainer::DestroyChildren() {
    DeliveryScope scope(*GetRoot());
    for (CComponent* child : Snapshot(m_Children)) {
        DeleteChild(child);
    }
    std::vector<CComponent*> children;
    children.swap(m_Children);
    m_Pending.clear();
    for (CComponent* child : children) {
        child->m_bListed = false;
    }
    for (CComponent* child : children) {
        delete child;
    }
}

CComponent* CComponentContainer::AddChild(CComponent* component) {
    if (component == nullptr) {
        return nullptr;
    }
    if (component->m_pParent != nullptr) {
        LogErrorToViewer("Component already has parent!");
        return nullptr;
    }
    FlushDeleted(true);
    component->m_pParent = this;
    m_Children.push_back(component);
    component->m_bListed = true;
    if (component->m_bDeletionsBelow) {
        MarkDeletionsBelow();
    }
    component->ProcessEvent(CComponentEvent(CE_ATTACHED));
    return component;
}

// Every container from this one up is marked; a marked one has marked
// ancestors, so the walk stops at the first.
void CComponentContainer::MarkDeletionsBelow() {
    for (CComponentContainer* up = this; up != nullptr && !up->m_bDeletionsBelow;
         up = up->m_pParent) {
        up->m_bDeletionsBelow = true;
    }
}

void CComponentContainer::ForgetSubtree(CComponent* component) {
    CComponentContainer* root = GetRoot();
    const auto inside = [component](const CComponent* held) {
        return held != nullptr && held->IsInSubtreeOf(component);
    };
    if (inside(root->GetFocus())) {
        root->SetFocus(nullptr);
    }
    if (inside(root->m_pCapture)) {
        root->ReleaseCapture();
    }
    if (inside(root->m_pModal)) {
        root->m_pModal = nullptr;
    }
    if (inside(root->m_pDragged)) {
        root->m_pDragged->EndDrag();
        root->m_pDragged = nullptr;
    }
    if (inside(m_pHovered)) {
        m_pHovered = nullptr;
    }
    if (inside(m_pCapture)) {
        m_pCapture = nullptr;
    }
    if (inside(m_pModal)) {
        m_pModal = nullptr;
    }
}

void CComponentContainer::Unlink(CComponent* component) {
    m_Children.erase(std::find(m_Children.begin(), m_Children.end(), component));
    component->m_bListed = false;
    component->SetParentLinks(nullptr, nullptr);
}

// A component on its way out is left to its flush.
void CComponentContainer::RemoveChild(CComponent* component) {
    if (!IsChild(component) || component->IsBeingDeleted()) {
        return;
    }
    ForgetSubtree(component);
    Unlink(component);
    component->ProcessEvent(CComponentEvent(CE_DETACHED));
}

// The children are not destroyed: the caller owns them again, except those
// already being deleted.
void CComponentContainer::RemoveAllChildren() {
    for (CComponent* child : TakeAllChildren()) {
        if (child->IsBeingDeleted()) {
            DestroyUnlinked(child);
        }
    }
}

std::vector<CComponent*> CComponentContainer::TakeAllChildren() {
    for (CComponent* child : Snapshot(m_Children)) {
        ForgetSubtree(child);
    }
    std::vector<CComponent*> children;
    children.swap(m_Children);
    m_Pending.clear();
    for (CComponent* child : children) {
        child->m_bListed = false;
        child->SetParentLinks(nullptr, nullptr);
    }
    return children;
}

// A handler of the last events may delete the component again or unlink
// it; the second deletion does nothing.
void CComponentContainer::DeleteChild(CComponent* component) {
    if (component == nullptr || component->IsBeingDeleted() || component->m_bDeleteStarted ||
        !IsChild(component)) {
        return;
    }
    component->m_bDeleteStarted = true;
    component->ProcessEvent(CComponentEvent(CE_DELETING));
    if (!IsChild(component)) {
        component->m_bDeleteStarted = false;
        return;
    }
    ForgetSubtree(component);
    component->VQ::EventProducer<COutputEvent>::RemoveAllListeners();
    m_Pending.push_back(component);
    MarkDeletionsBelow();
    component->m_Flags |= CComponent::kDeleting;
}

void CComponentContainer::DeleteChildren(bool onlyHidden) {
    for (CComponent* child : Snapshot(m_Children)) {
        if (!onlyHidden || !child->IsVisible()) {
            DeleteChild(child);
        }
    }
    FlushDeleted(true);
}

void CComponentContainer::ToggleChildren() {
    for (CComponent* child : Snapshot(m_Children)) {
        child->SetVisible(!child->IsVisible());
    }
}

void CComponentContainer::EnableInput(bool enable) { m_bInputDisabled = !enable; }

CComponentContainer* CComponentContainer::GetRoot() {
    CComponentContainer* root = this;
    while (root->m_pParent != nullptr) {
        root = root->m_pParent;
    }
    return root;
}

void CComponentContainer::SetModal(CComponent* component) { m_pModal = component; }

bool CComponentContainer::IsInputBlocked(CComponent* component) {
    if (component == nullptr) {
        return false;
    }
    const CComponent* modal = GetRoot()->m_pModal;
    return modal != nullptr && component != modal && !modal->IsChildOf(component) &&
           !component->IsChildOf(modal);
}

void CComponentContainer::DispatchOutputEvent(CComponent* component, int32_t id, int32_t type,
                                              intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4) {
    if (component == nullptr) {
        return;
    }
    const COutputEvent event(type, id, component, p1, p2, p3, p4);
    component->CallHandlers(event);
    component->VQ::EventProducer<COutputEvent>::SendEvent(event);
}

void CComponentContainer::RaiseOutputEvent(CComponent* component, int32_t id, int32_t type,
                                           intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4) {
    if (component == nullptr || component->IsBeingDeleted()) {
        return;
    }
    // A component outside every tree is its own root: its listeners hear
    // the event once, from the dispatch.
    CComponentContainer* root = GetRoot();
    if (root != component) {
        root->VQ::EventProducer<COutputEvent>::SendEvent(
            COutputEvent(type, id, component, p1, p2, p3, p4));
    }
    DispatchOutputEvent(component, id, type, p1, p2, p3, p4);
}

bool CComponentContainer::ProcessEvent(const COutputEvent& /*event*/) { return false; }

bool CComponentContainer::ProcessEvent(const CComponentEvent& event) {
    if (m_bInputDisabled) {
        return true;
    }
    if (m_pParent == nullptr && m_pDragged != nullptr) {
        return RouteDrag(event);
    }
    if (m_pParent == nullptr && m_pCapture != nullptr &&
        static_cast<CComponentContainer*>(m_pCapture) != this &&
        IsPositionalMouseEvent(event.type)) {
        return RouteCapture(event);
    }
    if (event.type == CE_MOUSE_LEAVE) {
        LeaveHovered();
        return false;
    }
    if (IsPositionalMouseEvent(event.type)) {
        return RouteByPosition(event);
    }
    return false;
}

// The anchor follows the position the component really took, so that an
// override that corrects it keeps the mouse and the component in step.
bool CComponentContainer::RouteDrag(const CComponentEvent& event) {
    if (event.type != CE_MOUSE_MOVE) {
        return true;
    }
    CComponent* dragged = m_pDragged;
    if (event.buttons == 0) {
        dragged->EndDrag();
        m_pDragged = nullptr;
        return true;
    }
    const Point requested = dragged->GetPosition() + event.position - dragged->GetDragAnchor();
    dragged->SetPosition(requested.x, requested.y);
    dragged->m_DragAnchor = event.position + (dragged->GetPosition() - requested);
    return true;
}

// The holder gets the event in its window coordinates whatever its result;
// the enter it is sent first is in its client coordinates.
bool CComponentContainer::RouteCapture(const CComponentEvent& event) {
    CComponent* holder = m_pCapture;
    CComponentEvent local = event;
    ScreenToWindow(local.position, holder);
    const bool inside = holder->IsInside(local.position);
    if (inside && !holder->IsMouseInside()) {
        holder->m_Flags |= CComponent::kMouseInside;
        CComponentEvent enter(CE_MOUSE_ENTER);
        enter.buttons = event.buttons;
        enter.position = local.position - ClientOffsetOf(holder);
        holder->ProcessEvent(enter);
    } else if (!inside && holder->IsMouseInside()) {
        holder->m_Flags &= ~CComponent::kMouseInside;
        holder->ProcessEvent(CComponentEvent(CE_MOUSE_LEAVE));
    }
    holder->ProcessEvent(local);
    return true;
}

void CComponentContainer::LeaveHovered() {
    CComponent* hovered = m_pHovered;
    if (hovered == nullptr) {
        return;
    }
    hovered->m_Flags &= ~CComponent::kMouseInside;
    hovered->ProcessEvent(CComponentEvent(CE_MOUSE_LEAVE));
    m_pHovered = nullptr;
}

bool CComponentContainer::RouteByPosition(const CComponentEvent& event) {
    CComponent* target = ComponentAt(event.position, false, true);
    if (IsInputBlocked(target)) {
        return false;
    }
    if (target != m_pHovered) {
        if (m_pHovered != nullptr && m_pHovered->IsMouseInside()) {
            m_pHovered->m_Flags &= ~CComponent::kMouseInside;
            m_pHovered->ProcessEvent(CComponentEvent(CE_MOUSE_LEAVE));
        }
        m_pHovered = target;
    }
    if (target == nullptr) {
        return false;
    }
    CComponentEvent routed = event;
    const Point window = event.position - target->GetPosition();
    const Point client = window - ClientOffsetOf(target);
    if (!target->IsInClientArea(client)) {
        routed.type = FrameEventType(event.type);
        if (routed.type == 0) {
            return false;
        }
        routed.position = window;
        target->ProcessEvent(routed);
        return true;
    }
    routed.position = client;
    return target->ProcessEvent(routed);
}

// Null releases.
void CComponentContainer::SetCapture(CComponent* component) {
    if (component == nullptr) {
        ReleaseCapture();
        return;
    }
    CComponentContainer* root = GetRoot();
    CComponent* previous = root->m_pCapture;
    if (previous != nullptr && previous != component) {
        previous->DispatchOutput(OE_CAPTURE_LOST, reinterpret_cast<intptr_t>(component), 0, 0, 0);
    }
    root->m_pCapture = component;
    component->DispatchOutput(OE_CAPTURE_GAINED, 0, 0, 0, 0);
}

void CComponentContainer::ReleaseCapture() {
    CComponentContainer* root = GetRoot();
    CComponent* holder = root->m_pCapture;
    if (holder != nullptr) {
        holder->DispatchOutput(OE_CAPTURE_LOST, 0, 0, 0, 0);
    }
    root->m_pCapture = nullptr;
}

void CComponentContainer::ScreenToClient(Point& point, CComponent* component) {
    for (CComponent* c = component; c != nullptr; c = c->GetParentComponent()) {
        point -= c->GetPosition() + ClientOffsetOf(c);
    }
}

void CComponentContainer::ScreenToWindow(Point& point, CComponent* component) {
    if (component == nullptr) {
        return;
    }
    point -= component->GetPosition();
    for (CComponent* c = component->GetParentComponent(); c != nullptr;
         c = c->GetParentComponent()) {
        point -= c->GetPosition() + ClientOffsetOf(c);
    }
}

// GetClientRect starts at (0, 0) for every component, so only positions
// count.
void CComponentContainer::ClientToScreenRect(Rect& rect, CComponent* component) {
    for (CComponent* c = component; c != nullptr; c = c->GetParentComponent()) {
        Rect client;
        c->GetClientRect(client);
        rect.Offset(c->GetPosition() + client.TopLeft());
    }
}

void CComponentContainer::ClientToScreen(Point& point, CComponent* component) {
    for (CComponent* c = component; c != nullptr; c = c->GetParentComponent()) {
        Rect client;
        c->GetClientRect(client);
        point += c->GetPosition() + client.TopLeft();
    }
}

void CComponentContainer::GetClientRect(Rect& rect) {
    rect = Rect(0, 0, m_ClientRect.Width(), m_ClientRect.Height());
}

void CComponentContainer::GetClientOffset(Point& offset) { offset = m_ClientRect.TopLeft(); }

void CComponentContainer::SetFocus(CComponent* /*component*/) {}

CComponent* CComponentContainer::GetFocus() { return nullptr; }

CComponent* CComponentContainer::FindComponentByID(int32_t id) const {
    for (CComponent* child : m_Children) {
        if (child->IsBeingDeleted()) {
            continue;
        }
        if (child->GetID() == id) {
            return child;
        }
        if (CComponent* found = child->FindChildByID(id)) {
            return found;
        }
    }
    return nullptr;
}

CComponent* CComponentContainer::FirstChild() const {
    return m_Children.empty() ? nullptr : m_Children.front();
}

CComponent* CComponentContainer::NextChild(const CComponent* component) const {
    const auto found = std::find(m_Children.begin(), m_Children.end(), component);
    return found == m_Children.end() || found + 1 == m_Children.end() ? nullptr : *(found + 1);
}

CComponent* CComponentContainer::PreviousChild(const CComponent* component) const {
    const auto found = std::find(m_Children.begin(), m_Children.end(), component);
    return found == m_Children.end() || found == m_Children.begin() ? nullptr : *(found - 1);
}

// A child's parent is the container whose list holds it; the mark tells
// whether it is still in that list (it leaves it just before it is
// destroyed), so that the answer costs the same however many children.
bool CComponentContainer::IsChild(const CComponent* component) const {
    return component != nullptr && component->m_pParent == this && component->m_bListed;
}

// A child without the tab-stop flag but with children of its own answers
// for its branch; a tab stop must be visible and enabled to be taken.
CComponent* CComponentContainer::NextTabStop(CComponent* current, bool backwards) {
    if (m_Children.empty()) {
        return nullptr;
    }
    std::vector<CComponent*> order = Snapshot(m_Children);
    if (backwards) {
        std::reverse(order.begin(), order.end());
    }
    const auto isTabStop = [](const CComponent* c) {
        return (c->GetFlags() & CComponent::kTabStop) != 0;
    };
    bool found = false;
    for (CComponent* child : order) {
        if (child->IsVisible()) {
            if (!isTabStop(child) && child->IsEnabled()) {
                if (CComponent* inner = child->NextTabStop(current, backwards)) {
                    return inner;
                }
                continue;
            }
            if (isTabStop(child) && found && child->IsEnabled()) {
                return child;
            }
        }
        if (child == current) {
            found = true;
        }
    }
    for (CComponent* child : order) {
        if (isTabStop(child) && child->IsVisible() && child->IsEnabled()) {
            return child;
        }
    }
    return current;
}

CComponent* CComponentContainer::ComponentAt(const Point& point, bool deep, bool skipNoHit) const {
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it) {
        CComponent* child = *it;
        if (!child->IsVisible() ||
            (skipNoHit && (child->GetFlags() & CComponent::kNoHitTest) != 0)) {
            continue;
        }
        const Point local = point - child->GetPosition();
        if (!child->IsInside(local)) {
            continue;
        }
        if (!deep) {
            return child;
        }
        CComponent* inner = child->ComponentAt(local - ClientOffsetOf(child), true, skipNoHit);
        return inner != nullptr ? inner : child;
    }
    return nullptr;
}

void CComponentContainer::ReplaceFont(Brakko::BFont* oldFont, Brakko::BFont* newFont) {
    for (CComponent* child : m_Children) {
        if (child->GetFont() == oldFont) {
            child->m_pFont = newFont;
        }
        child->ReplaceFont(oldFont, newFont);
    }
}

void CComponentContainer::DumpTree(int depth) const {
    const std::string indent(static_cast<size_t>(depth < 0 ? 0 : depth) * 2, ' ');
    for (CComponent* child : m_Children) {
        std::string caption = child->GetCaption();
        if (child->HasFocus()) {
            caption += " Focus";
        }
        if (!child->IsEnabled()) {
            caption += " Disabled";
        }
        LogToViewer("%s%s - (%s)", indent.c_str(), child->GetName().c_str(), caption.c_str());
        child->DumpTree(depth + 1);
    }
}

void CComponentContainer::FlushDeleted(bool recursive) {
    if (IsDelivering()) {
        s_Delivery.flushRequested = true;
        return;
    }
    DeliveryScope scope(*GetRoot());
    FlushNow(recursive);
}

// A subtree without the mark has nothing to flush, so that adding child
// after child costs the same however many there are. The mark goes before
// the walk: a destructor that deletes below sets it again.
void CComponentContainer::FlushNow(bool recursive) {
    if (recursive) {
        if (!m_bDeletionsBelow) {
            return;
        }
        m_bDeletionsBelow = false;
        for (CComponent* child : Snapshot(m_Children)) {
            if (child->m_bDeletionsBelow) {
                child->FlushNow(true);
            }
        }
    }
    // A destructor may delete further children of this container (a combo
    // box gives back its open list, a hover tip goes with its component);
    // they go in the same flush.
    while (!m_Pending.empty()) {
        std::vector<CComponent*> pending;
        pending.swap(m_Pending);
        for (CComponent* component : pending) {
            const auto found = std::find(m_Children.begin(), m_Children.end(), component);
            if (found == m_Children.end()) {
                continue;
            }
            m_Children.erase(found);
            component->m_bListed = false;
            delete component;
        }
    }
}

void CComponentContainer::Broadcast(const CComponentEvent& event) {
    for (CComponent* child : Snapshot(m_Children)) {
        child->ProcessEvent(event);
        child->Broadcast(event);
    }
}

void CComponentContainer::UpdateWalk(float elapsed) {
    for (CComponent* child : Snapshot(m_Children)) {
        child->Update(elapsed);
        child->UpdateWalk(elapsed);
        child->VQ::EventListener<CComponentEvent>::ProcessQueuedEvents();
    }
}
