/*
 * Runs a component tree from its root: raw input becomes component events, and the keyboard focus,
 * the clip stack, the shared colours and the default font are kept here. An event first goes to
 * RouteKey, which serves the focus holder; a mouse move then yields button events, and what is
 * left goes to the container's routing. Event delivery and the update walk run inside a
 * DeliveryScope, and Update flushes deleted components only after its scope has closed. Init and
 * ServiceAdded attach the input service, while Exit, ServiceRemoved and the destructor let go of
 * it.
 */
#include "gui/CAbstractComponentDisplayer.h"

#include "foundation/DebugLog.h"
#include "frame/BInput.h"
#include "math3d/Angles.h"

#include <cmath>

namespace {

// FindNeighbour compares this with a squared distance, so an arrow key reaches centres up to about
// 316 pixels away (316 * 316 = 99856).
constexpr float kFarthest = 100000.0f;

bool IsKeyEvent(int32_t type) {
    return type == CE_KEY_DOWN || type == CE_KEY_UP || type == CE_CHAR;
}

bool IsArrow(int32_t code) {
    return code == CAbstractComponentDisplayer::kArrowUp ||
           code == CAbstractComponentDisplayer::kArrowLeft ||
           code == CAbstractComponentDisplayer::kArrowRight ||
           code == CAbstractComponentDisplayer::kArrowDown;
}

// Degrees run counter-clockwise from the right, as the angles in FindNeighbour do; the right arrow
// falls to the default of 0.
float DirectionOf(int32_t code) {
    switch (code) {
    case CAbstractComponentDisplayer::kArrowUp:
        return 90.0f;
    case CAbstractComponentDisplayer::kArrowLeft:
        return 180.0f;
    case CAbstractComponentDisplayer::kArrowDown:
        return 270.0f;
    default:
        return 0.0f;
    }
}

// Value 1 of a mouse event: x in the high half, y in the low one, both
// signed.
Point MousePoint(int32_t value) { return Point(value >> 16, static_cast<int16_t>(value & 0xFFFF)); }

Point CentreOf(const Rect& rect) {
    return Point(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
}

// The walk starts at the parent, so the component's own disabled flag does not count. RouteKey
// needs the difference: a disabled ancestor lets keys pass on, a disabled holder swallows them.
bool HasDisabledAncestor(const CComponent* component) {
    for (const CComponent* c = component->GetParentComponent(); c != nullptr;
         c = c->GetParentComponent()) {
        if ((c->GetFlags() & CComponent::kDisabled) != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

CAbstractComponentDisplayer::CAbstractComponentDisplayer() = default;

// The children go in the manager's own destructor (see the derived one);
// the input listener leaves with Exit.
CAbstractComponentDisplayer::~CAbstractComponentDisplayer() { DetachInput(); }

// Translates a raw event and sends it on through the component overload. The result is true
// whatever the components made of it.
bool CAbstractComponentDisplayer::ProcessEvent(const Brakko::tInputEvent& event) {
    CComponentEvent translated;
    switch (event.type) {
    case 1:
        translated.type = CE_MOUSE_MOVE;
        // Of the raw events only the move brings a button mask; presses and releases are worked
        // out from its changes in DeriveButtons.
        translated.buttons = event.p2;
        translated.position = MousePoint(event.p1);
        break;
    case 3:
    case 4:
        translated.type = CE_MOUSE_WHEEL;
        // The raw type gives the direction: 4 becomes 1 and 3 becomes -1.
        translated.value = event.type == 4 ? 1 : -1;
        translated.position = MousePoint(event.p1);
        break;
    case 7:
    case 8:
        translated.type = event.type == 7 ? CE_KEY_DOWN : CE_KEY_UP;
        translated.code = event.p1 & 0xFFFF;
        translated.value = event.p2;
        break;
    case 2:
        translated.type = CE_CHAR;
        // A character comes in the second value, a key code in the first.
        translated.code = event.p2 & 0xFFFF;
        break;
    default:
        return true;
    }
    ProcessEvent(translated);
    return true;
}

bool CAbstractComponentDisplayer::ProcessEvent(const VQ::tRenderFrameEvent& event) {
    if (event.type == 1) {
        SetScreenSize(event.pos.x, event.pos.y);
    }
    return true;
}

bool CAbstractComponentDisplayer::ProcessEvent(const CComponentEvent& event) {
    DeliveryScope delivery(*this);
    // While input is disabled, events count as handled and reach no component. The last button
    // mask is not updated either, so a change made meanwhile shows up with the first move
    // afterwards.
    if (m_bInputDisabled) {
        return true;
    }
    if (RouteKey(event)) {
        return true;
    }
    if (event.type == CE_MOUSE_MOVE) {
        DeriveButtons(event);
    }
    return CComponentContainer::ProcessEvent(event);
}

// A hidden or disabled focus holder swallows its keys; Tab looks in the
// holder's parent first, then in the whole tree.
bool CAbstractComponentDisplayer::RouteKey(const CComponentEvent& event) {
    CComponent* focus = m_pFocus;
    // With a disabled ancestor, or when the holder or one of its ancestors is hidden, the event
    // goes on to the general routing as if nothing had the focus.
    if (focus == nullptr || HasDisabledAncestor(focus) || !IsShown(focus)) {
        return false;
    }
    if (IsKeyEvent(event.type)) {
        // A holder that is itself disabled still gets this far, and its keys end here.
        if (!focus->IsVisible() || !focus->IsEnabled()) {
            return true;
        }
        // Tab is taken before the holder sees it. If no other tab stop is found, the holder gets
        // it like an ordinary key.
        if (event.type == CE_KEY_DOWN && (event.code & 0xFFFF) == kTab) {
            const bool backwards = m_pInput != nullptr && m_pInput->ModifierDown();
            CComponentContainer* parent = focus->GetParent();
            CComponent* next = parent != nullptr ? parent->NextTabStop(focus, backwards) : nullptr;
            if (next == nullptr) {
                next = NextTabStop(focus, backwards);
            }
            if (next != nullptr && next != focus) {
                SetFocus(next);
                return true;
            }
        }
        if (focus->ProcessEvent(event)) {
            return true;
        }
    }
    // Arrows move the focus on the character event, and only after the holder has refused it; a
    // control that uses arrows itself keeps them by returning true.
    if (event.type == CE_CHAR && IsArrow(event.code)) {
        CComponent* neighbour = FindNeighbour(this, focus, event.code);
        // Getting the holder back means that nothing lies in that direction, and the event goes
        // on.
        if (neighbour != focus) {
            SetFocus(neighbour);
            return true;
        }
    }
    return false;
}

// Left before right, each with the new mask, before the move itself.
void CAbstractComponentDisplayer::DeriveButtons(const CComponentEvent& event) {
    const int32_t before = m_LastButtons;
    // Stored before anything is sent, so a mouse event that arrives during a handler is compared
    // with the new mask. A change from 1 to 2 sends left up, then right down.
    m_LastButtons = event.buttons;
    const auto send = [this, &event](int32_t type) {
        CComponentEvent derived(type);
        derived.position = event.position;
        derived.buttons = event.buttons;
        // Sent straight to the container, past this class's own overload, so a derived event is
        // not routed as a key or derived from again.
        CComponentContainer::ProcessEvent(derived);
    };
    const auto changed = [before, &event](int32_t bit, int32_t up, int32_t down) {
        const bool was = (before & bit) != 0;
        const bool is = (event.buttons & bit) != 0;
        // 0 stands for no change, so the event types given here must not be 0.
        return was && !is ? up : (!was && is ? down : 0);
    };
    if (const int32_t type = changed(1, CE_LBUTTON_UP, CE_LBUTTON_DOWN)) {
        send(type);
    }
    if (const int32_t type = changed(2, CE_RBUTTON_UP, CE_RBUTTON_DOWN)) {
        send(type);
    }
}

void CAbstractComponentDisplayer::SetFocus(CComponent* component) {
    if (component == m_pFocus) {
        return;
    }
    // Forgotten before anyone is told, so that a handler that deletes the
    // holder or moves the focus does not see it again.
    CComponent* previous = m_pFocus;
    m_pFocus = nullptr;
    if (previous != nullptr) {
        // The flag goes before the event, so a handler of the loss already sees the component
        // without focus.
        previous->ModifyFlags(0, CComponent::kFocused);
        previous->ProcessEvent(CComponentEvent(CE_FOCUS_LOST));
        RaiseOutputEvent(previous, previous->GetID(), OE_FOCUS_LOST,
                         reinterpret_cast<intptr_t>(component), 0, 0, 0);
    }
    // A handler of the loss may have given the focus to another component. That later choice
    // stands and this request is dropped. A null component only clears the focus.
    if (component != nullptr && m_pFocus == nullptr && !component->IsBeingDeleted()) {
        m_pFocus = component;
        component->ModifyFlags(CComponent::kFocused, 0);
        component->ProcessEvent(CComponentEvent(CE_FOCUS_GAINED));
        RaiseOutputEvent(component, component->GetID(), OE_FOCUS_GAINED,
                         reinterpret_cast<intptr_t>(previous), 0, 0, 0);
    }
}

CComponent* CAbstractComponentDisplayer::GetFocus() { return m_pFocus; }

// Angles in single precision with the engine's pi, so that a candidate
// exactly on a diagonal falls on the same side of 45 degrees every time.
// Disabled children are passed over.
CComponent* CAbstractComponentDisplayer::FindNeighbour(CComponentContainer* container,
                                                       CComponent* from, int32_t code) {
    // An empty container gives null, while one with children but no match gives back the starting
    // component. The recursion below treats the two apart.
    if (container == nullptr || container->GetChildren().empty()) {
        return nullptr;
    }
    const float direction = DirectionOf(code);
    const Point reference = from != nullptr ? CentreOf(from->GetWindowRectInRoot()) : Point();
    float best = kFarthest;
    CComponent* nearest = nullptr;
    for (CComponent* child : std::vector<CComponent*>(container->GetChildren())) {
        if (!child->IsVisible() || !child->IsEnabled()) {
            continue;
        }
        CComponent* candidate = child;
        // A child that is no tab stop stands for its contents, and the best match inside it
        // competes as the candidate. A tab stop is taken itself and not searched further.
        if ((child->GetFlags() & CComponent::kTabStop) == 0) {
            candidate = FindNeighbour(child, from, code);
            if (candidate == nullptr) {
                continue;
            }
        }
        // Skips the starting component itself and also a nested search that found nothing, since
        // that returns the starting component.
        if (candidate == from) {
            continue;
        }
        const Point centre = CentreOf(candidate->GetWindowRectInRoot());
        // Widened to 64 bits before the subtraction, so that neither the difference nor its square
        // overflows 32 bits.
        const int64_t dx = int64_t{centre.x} - reference.x;
        const int64_t dy = int64_t{centre.y} - reference.y;
        const auto distance = static_cast<float>(dx * dx + dy * dy);
        // dy is negated because screen y grows downwards. A centre 30 to the right and 40 above
        // gives a squared distance of 2500 and about 53 degrees: 37 off the up arrow's 90, so it
        // counts there, but 53 off the right arrow's 0, so it does not count there.
        float angle =
            static_cast<float>(std::atan2(static_cast<double>(-dy), static_cast<double>(dx)));
        angle = angle * 180.0f / kPi;
        while (angle < 0.0f) {
            angle += 360.0f;
        }
        const float difference = std::fabs(angle - direction);
        // The second test covers the wrap at 0 degrees: for the right arrow, a candidate at 350
        // degrees differs by 350, though it is only 10 degrees off. At equal distance the earlier
        // child stays, as the comparison is strict.
        if ((difference <= 45.0f || difference >= 315.0f) && distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest != nullptr ? nearest : from;
}

bool CAbstractComponentDisplayer::IsShown(const CComponent* component) const {
    if (component == nullptr) {
        return false;
    }
    // A component's visibility tells nothing about its ancestors, so the whole chain has to be
    // asked.
    for (const CComponent* c = component; c != nullptr; c = c->GetParentComponent()) {
        if (!c->IsVisible()) {
            return false;
        }
    }
    return true;
}

void CAbstractComponentDisplayer::PushClip(int32_t x, int32_t y, int32_t width, int32_t height,
                                           int32_t offsetX, int32_t offsetY) {
    // Pushing only saves the values; nothing is set on the renderer side until PopClip takes them
    // off again. Each push therefore needs its pop to bring the saved clip and offset back.
    m_ClipStack.emplace_back(x, y, width, height);
    m_OffsetStack.emplace_back(offsetX, offsetY);
}

void CAbstractComponentDisplayer::PopClip() {
    if (!m_ClipStack.empty()) {
        // Copied, because the entry goes away with the pop below.
        const Rect top = m_ClipStack.back();
        SetClipRect(top.left, top.top, top.Width(), top.Height());
        m_ClipStack.pop_back();
    }
    if (!m_OffsetStack.empty()) {
        const Point top = m_OffsetStack.back();
        SetOffset(top.x, top.y);
        m_OffsetStack.pop_back();
    }
}

void CAbstractComponentDisplayer::GetClip(int32_t& x, int32_t& y, int32_t& width, int32_t& height,
                                          int32_t& offsetX, int32_t& offsetY) const {
    // Reads the entry saved last. With empty stacks the arguments keep their values, so the caller
    // has to set them beforehand.
    if (!m_ClipStack.empty()) {
        const Rect& top = m_ClipStack.back();
        x = top.left;
        y = top.top;
        width = top.Width();
        height = top.Height();
    }
    if (!m_OffsetStack.empty()) {
        offsetX = m_OffsetStack.back().x;
        offsetY = m_OffsetStack.back().y;
    }
}

void CAbstractComponentDisplayer::DeleteComponentByID(int32_t id) {
    DeleteComponent(FindComponentByID(id));
}

void CAbstractComponentDisplayer::DeleteComponent(CComponent* component) {
    if (component == nullptr) {
        return;
    }
    // Disabled and hidden while still in the tree, so that SetVisible can pass the focus on to a
    // neighbour. A component without a parent gets no further than this and stays with its holder.
    component->Enable(false);
    component->SetVisible(false);
    if (CComponentContainer* parent = component->GetParent()) {
        parent->DeleteChild(component);
    }
}

void CAbstractComponentDisplayer::FlushDeleted() { CComponentContainer::FlushDeleted(true); }

void CAbstractComponentDisplayer::Update(float elapsed) {
    m_Elapsed = elapsed;
    {
        // The block ends the scope before the flush, so components deleted during the walk are not
        // freed while it is still going on.
        DeliveryScope delivery(*this);
        UpdateWalk(elapsed);
    }
    FlushDeleted();
}

void CAbstractComponentDisplayer::SetScreenSize(int32_t width, int32_t height) {
    m_PageRect.SetSize(width, height);
    // The new size travels in the event's position field, x for the width and y for the height.
    CComponentEvent event(CE_SCREEN_SIZE);
    event.position = Point(width, height);
    DeliveryScope delivery(*this);
    Broadcast(event);
}

void CAbstractComponentDisplayer::GetClientRect(Rect& rect) {
    rect = Rect(0, 0, m_PageRect.Width(), m_PageRect.Height());
}

void CAbstractComponentDisplayer::SetPageRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Only the origin is set here; SetScreenSize fills in the size and tells the components.
    m_PageRect = Rect(x, y, 0, 0);
    SetScreenSize(width, height);
}

void CAbstractComponentDisplayer::SetDefaultFont(Brakko::BFont* font) { m_pDefaultFont = font; }

void CAbstractComponentDisplayer::SetColor(uint32_t index, uint32_t argb) {
    // An index past the table is ignored here and read as 0 by GetColor.
    if (index < m_Colors.size()) {
        m_Colors[index] = argb;
    }
}

uint32_t CAbstractComponentDisplayer::GetColor(uint32_t index) const {
    return index < m_Colors.size() ? m_Colors[index] : 0;
}

// Another type under the name is passed over with a log line.
void CAbstractComponentDisplayer::AttachInput(VQ::IService* service) {
    if (service == nullptr) {
        return;
    }
    auto* input = dynamic_cast<Brakko::BInput*>(service);
    if (input == nullptr) {
        LogToViewer("CAbstractComponentDisplayer: the service Input is no input plug-in");
        return;
    }
    // The old service goes only once the new one has proved to be an input plug-in, so a wrong one
    // leaves the present input working. Attaching the same service twice also leaves a single
    // registration.
    DetachInput();
    m_pInput = input;
    if (VQ::IEventProducer<Brakko::tInputEvent>* events = input->Events()) {
        events->AddListener(this);
    }
}

void CAbstractComponentDisplayer::DetachInput() {
    if (m_pInput == nullptr) {
        return;
    }
    if (VQ::IEventProducer<Brakko::tInputEvent>* events = m_pInput->Events()) {
        events->RemoveListener(this);
    }
    m_pInput = nullptr;
}

// No frame of this program registers "WindowFrame"; the hook stays for one
// that offers render-frame events under that name.
void CAbstractComponentDisplayer::AttachWindowFrame(VQ::IService* service) {
    // The cast of a null service is null too, so an absent service needs no test of its own.
    if (auto* producer = dynamic_cast<VQ::IEventProducer<VQ::tRenderFrameEvent>*>(service)) {
        producer->AddListener(this);
    }
}

void CAbstractComponentDisplayer::Init() {
    if (m_Environment == nullptr) {
        return;
    }
    // Picks up services that are already there; ones that come later arrive through ServiceAdded.
    AttachWindowFrame(m_Environment->GetService("WindowFrame"));
    AttachInput(m_Environment->GetService("Input"));
}

void CAbstractComponentDisplayer::ServiceAdded(const std::string& name, VQ::IService* service) {
    if (name == "Input") {
        AttachInput(service);
    } else if (name == "WindowFrame") {
        AttachWindowFrame(service);
    }
}

void CAbstractComponentDisplayer::ServiceRemoved(const std::string& name, VQ::IService* service) {
    // The pointer is compared so that the removal of another service under the same name leaves
    // the attached one alone.
    if (name == "Input" && service == m_pInput) {
        DetachInput();
    } else if (name == "WindowFrame") {
        if (auto* producer = dynamic_cast<VQ::IEventProducer<VQ::tRenderFrameEvent>*>(service)) {
            producer->RemoveListener(this);
        }
    }
}

void CAbstractComponentDisplayer::Exit() { DetachInput(); }
