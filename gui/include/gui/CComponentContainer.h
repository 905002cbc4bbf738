#pragma once

// The base of every GUI object: a component and the GUI manager, the one
// root of the tree. It owns its children, routes mouse events down the tree
// by position, keeps the references the root needs (hovered child, capture
// holder, modal and dragged component), converts points between the nested
// coordinate systems and sends output events to the right listeners.
//
// Deletion is deferred: DeleteChild marks a child (flag 0x40, hidden from
// routing and searches) and the next flush destroys it. While the manager
// delivers an event, updates or draws, flushes wait for the end of the
// outermost delivery, so a handler may delete its own component, or any
// other, and the walk that called it still finds it alive.
//
// A component that leaves a tree takes every root reference to it or to a
// component below it along: focus, capture, modal, dragged, hovered.

#include "foundation/EventListener.h"
#include "foundation/EventProducer.h"
#include "frame/COutputEvent.h"
#include "gui/CComponentEvent.h"
#include "math3d/Point.h"

#include <cstdint>
#include <vector>

namespace Brakko {
class BFont;
}

class CComponentContainer : public VQ::EventProducer<COutputEvent>,
                            public VQ::EventListener<COutputEvent> {
public:
    CComponentContainer();
    // Copies the fields and the output listeners, never the tree links.
    CComponentContainer(const CComponentContainer& other);
    CComponentContainer& operator=(const CComponentContainer&) = delete;
    ~CComponentContainer() override;

    // Null when refused (null, or a component with a parent, which is
    // logged). A flush runs first.
    virtual CComponent* AddChild(CComponent* component);
    // Unlinks without destroying.
    virtual void RemoveChild(CComponent* component);
    // Unlinks every child without destroying it.
    virtual void RemoveAllChildren();
    // Deferred: the child is marked and destroyed at the next flush.
    virtual void DeleteChild(CComponent* component);
    virtual void DeleteChildren(bool onlyHidden);
    virtual void ToggleChildren();
    virtual void EnableInput(bool enable);
    virtual CComponentContainer* GetRoot();
    virtual void SetModal(CComponent* component);
    // True when the root has a modal component outside whose branch it is.
    virtual bool IsInputBlocked(CComponent* component);
    // To the component's handlers and own listeners.
    virtual void DispatchOutputEvent(CComponent* component, int32_t id, int32_t type, intptr_t p1,
                                     intptr_t p2, intptr_t p3, intptr_t p4);
    // To the root's listeners first, then as dispatched.
    virtual void RaiseOutputEvent(CComponent* component, int32_t id, int32_t type, intptr_t p1,
                                  intptr_t p2, intptr_t p3, intptr_t p4);
    using VQ::EventListener<COutputEvent>::ProcessEvent;
    // Output events of children: nothing here.
    bool ProcessEvent(const COutputEvent& event) override;
    // Mouse routing: drag and capture on the root, then by position.
    virtual bool ProcessEvent(const CComponentEvent& event);
    virtual void SetCapture(CComponent* component);
    virtual void ReleaseCapture();
    virtual void ScreenToClient(Point& point, CComponent* component);
    virtual void ScreenToWindow(Point& point, CComponent* component);
    virtual void ClientToScreenRect(Rect& rect, CComponent* component);
    // Adds positions only: client offsets are not counted.
    virtual void ClientToScreen(Point& point, CComponent* component);
    // (0, 0, client width, client height).
    virtual void GetClientRect(Rect& rect);
    virtual void GetClientOffset(Point& offset);
    // The manager keeps the focus; here nothing.
    virtual void SetFocus(CComponent* component);
    virtual CComponent* GetFocus();

    // Depth-first, skipping components being deleted.
    CComponent* FindComponentByID(int32_t id) const;
    CComponent* FirstChild() const;
    CComponent* NextChild(const CComponent* component) const;
    CComponent* PreviousChild(const CComponent* component) const;
    // Only enabled, visible tab stops (flag 0x80) are taken; current when
    // there is none to move to.
    CComponent* NextTabStop(CComponent* current, bool backwards);
    // point in this object's client coordinates; later children first.
    CComponent* ComponentAt(const Point& point, bool deep, bool skipNoHit) const;
    void ReplaceFont(Brakko::BFont* oldFont, Brakko::BFont* newFont);
    void DumpTree(int depth) const;
    // With recursive, the children's pending deletions first.
    void FlushDeleted(bool recursive);
    // To every component below, parent before children.
    void Broadcast(const CComponentEvent& event);
    // Each component's Update, its children, then its queued events.
    void UpdateWalk(float elapsed);

    const std::vector<CComponent*>& GetChildren() const { return m_Children; }
    CComponentContainer* GetParent() const { return m_pParent; }
    CComponent* GetModal() const { return m_pModal; }
    CComponent* GetCapture() const { return m_pCapture; }
    CComponent* GetDragged() const { return m_pDragged; }
    void SetDragged(CComponent* component) { m_pDragged = component; }
    CComponent* GetHovered() const { return m_pHovered; }
    bool IsInputEnabled() const { return !m_bInputDisabled; }
    bool IsChild(const CComponent* component) const;

protected:
    // Every delivery of the manager runs inside one; the outermost one's end
    // runs the flushes asked for meanwhile and destroys the parked children.
    class DeliveryScope {
    public:
        explicit DeliveryScope(CComponentContainer& root);
        ~DeliveryScope();
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;

    private:
        CComponentContainer& m_Root;
    };

    static bool IsDelivering();
    // Destroyed at once outside a delivery, else at its end.
    static void DestroyUnlinked(CComponent* component);
    // Destroys every child now; for destructors.
    void DestroyChildren();
    // Clears every reference of the root and of this container to the
    // component or a component below it.
    void ForgetSubtree(CComponent* component);
    void Unlink(CComponent* component);
    // Every child unlinked, with the root's references to them cleared.
    std::vector<CComponent*> TakeAllChildren();

    CComponent* m_pHovered = nullptr;
    CComponentContainer* m_pParent = nullptr;
    CComponent* m_pCapture = nullptr;
    CComponent* m_pModal = nullptr;
    Rect m_ClientRect;
    bool m_bInputDisabled = false;
    int32_t m_LastButtons = 0;
    CComponent* m_pDragged = nullptr;
    std::vector<CComponent*> m_Children;
    std::vector<CComponent*> m_Pending;
    // Set while this container or one below may have deletions pending.
    bool m_bDeletionsBelow = false;
    // Set while this object is in its parent's children list.
    bool m_bListed = false;

private:
    void MarkDeletionsBelow();
    bool RouteDrag(const CComponentEvent& event);
    bool RouteCapture(const CComponentEvent& event);
    bool RouteByPosition(const CComponentEvent& event);
    void LeaveHovered();
    // The flush itself; callers make sure no delivery runs.
    void FlushNow(bool recursive);
};
