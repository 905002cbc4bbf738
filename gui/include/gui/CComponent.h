#pragma once

// The GUI component: a rectangle in its parent's client area with a
// caption, an ID, flags, a frame style (edge), a control style word, text
// alignment, 34 colours, a font and per-code output handlers. Commands go
// through the component's own ProcessEvent, so controls can intercept them;
// routed input becomes output events. It does not draw (CGUIComponent does).

#include "foundation/Delegate.h"
#include "foundation/EventListener.h"
#include "foundation/ICloneAble.h"
#include "gui/CComponentContainer.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace VQ::Strings {
class XMLElement;
}

class CComponent : public CComponentContainer,
                   public VQ::ICloneAble,
                   public VQ::EventListener<CComponentEvent> {
public:
    // The result is ignored.
    using Handler = VQ::Delegate<int(const COutputEvent&)>;

    enum Flags : uint32_t {
        kHidden = 0x1,
        kDisabled = 0x2,
        kFocused = 0x4,
        kMouseInside = 0x8,
        kDraggable = 0x10,
        kDragging = 0x20,
        kDeleting = 0x40,
        kTabStop = 0x80,
        kNoFocusRect = 0x100,
        kFlag200 = 0x200,
        kNoClickFocus = 0x400,
        kNoHitTest = 0x800,
        kCaptionIsTextId = 0x1000,
        kOwnerDraw = 0x4000,
    };
    enum Edge : uint32_t {
        kSunken = 0x1,
        kThin = 0x2,
        kRaised = 0x4,
        kNoBackground = 0x8,
        kTiledBackground = 0x10,
        kTiledFrame = 0x20,
    };
    static constexpr uint32_t kColorCount = 34;

    explicit CComponent(int32_t id = 0);
    CComponent(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    CComponent(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption,
               int32_t id);
    // Fields, colours and handlers; no parent, owner or children.
    CComponent(const CComponent& other);
    CComponent& operator=(const CComponent&) = delete;
    ~CComponent() override;

    VQ::ICloneAble* Clone() const override;

    CComponent* AddChild(CComponent* component) override;
    void RemoveChild(CComponent* component) override;
    // Destroys every child (at the end of a running delivery).
    void RemoveAllChildren() override;
    using CComponentContainer::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& event) override;

    virtual CComponent* FindChildByID(int32_t id);
    virtual void DispatchOutput(int32_t type, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4);
    virtual void RaiseOutput(int32_t type, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4);
    virtual std::string GetCaption() const;
    virtual uint32_t ModifyStyle(uint32_t add, uint32_t remove);
    virtual uint32_t ModifyFlags(uint32_t add, uint32_t remove);
    virtual void SetTextAlignment(uint32_t bits);
    virtual void AdjustFrameSize(Point& size, bool toWindow);
    virtual void UpdateClientRect();
    virtual void Update(float elapsed);
    virtual bool IsInClientArea(const Point& point);
    virtual bool IsMouseInside() const;
    virtual bool IsInside(const Point& point);
    virtual void SetSize(int32_t width, int32_t height);
    virtual void SetCaption(const std::string& text);
    virtual void SetCaption(const char* text);
    virtual int32_t GetEdgeWidth(int32_t index);
    virtual int32_t GetEdgeHeight(int32_t index);
    // Filled by the GUI documents' loader.
    virtual void ParseXML(VQ::Strings::XMLElement* element);
    virtual void SaveXML(VQ::Strings::XMLElement* element);
    virtual void SetFont(Brakko::BFont* font);

    // Commands, through ProcessEvent.
    void SetPosition(int32_t x, int32_t y);
    void SetClientSize(int32_t width, int32_t height);
    void Enable(bool enable);

    void SetVisible(bool show);
    bool IsVisible() const;
    bool IsEnabled() const;
    bool HasFocus() const { return (m_Flags & kFocused) != 0; }
    bool IsBeingDeleted() const { return (m_Flags & kDeleting) != 0; }
    bool IsFlag200() const { return (m_Flags & kFlag200) != 0; }
    uint32_t ModifyEdge(uint32_t add, uint32_t remove);

    const Point& GetPosition() const { return m_Position; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    const Point& GetDragAnchor() const { return m_DragAnchor; }
    int32_t GetID() const { return m_ID; }
    void SetID(int32_t id) { m_ID = id; }
    int32_t GetHottipID() const { return m_HottipID; }
    void SetHottipID(int32_t id) { m_HottipID = id; }
    uint32_t GetStyle() const { return m_Style; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetEdge() const { return m_Edge; }
    uint32_t GetTextAlignment() const { return m_TextAlignment; }
    Brakko::BFont* GetFont() const { return m_pFont; }
    CComponent* GetParentComponent() const { return m_pParentComponent; }
    CComponent* GetOwner() const { return m_pOwner; }
    void SetOwner(CComponent* owner) { m_pOwner = owner; }
    void SetUserValue(int32_t value) { m_UserValue = value; }
    int32_t GetUserValue() const { return m_UserValue; }

    // 0 and no mark above 33; other indices are ignored when written.
    uint32_t GetColor(uint32_t index) const;
    bool HasCustomColor(uint32_t index) const;
    void SetColor(uint32_t index, uint32_t argb, bool isDefault);

    // (0, 0, width, height).
    Rect GetWindowRect() const;
    // In screen coordinates.
    Rect GetWindowRectInRoot() const;
    void TakeFocus();
    void CaptureMouse();
    void BeginModal();
    bool BeginDrag();
    void EndDrag();
    // Raises OE_CLOSED and deletes the component.
    void Close(intptr_t result);
    void CenterIn(CComponent* reference);
    // Also through its owners.
    bool IsChildOf(const CComponent* other) const;
    // Along parent links only.
    bool IsInSubtreeOf(const CComponent* ancestor) const;

    void AddHandler(int32_t type, const Handler& handler);
    void RemoveHandler(int32_t type, const Handler& handler);
    void CallHandlers(const COutputEvent& event) const;

    // Lines no wider than the rectangle; with measure the rectangle becomes
    // the size of the text. Nothing without a font.
    void LayoutText(const std::string& text, Rect& rect, std::vector<std::string>& lines,
                    bool measure) const;
    // The same without word wrapping.
    void SplitLines(const std::string& text, Rect& rect, std::vector<std::string>& lines,
                    bool measure) const;
    // Where a single line starts in the rectangle (the client size at (0, 0)
    // without one).
    Point TextPosition(const std::string& text, uint32_t alignment, const Rect* rect) const;

protected:
    // The component's own rule: one pixel inside without edge bits.
    void UpdateOwnClientRect();
    bool HandleBase(const CComponentEvent& event);
    void RaiseMouse(int32_t type, const CComponentEvent& event);
    void RaiseKey(int32_t type, const CComponentEvent& event);
    void EnterOnce(const CComponentEvent& event);
    bool HasChildAt(const Point& point) const;
    bool StartDrag(const CComponentEvent& event);
    void ApplyCaption(const std::string& text);
    int32_t TextWidth(const std::string& text) const;
    int32_t LineHeight() const;

    uint32_t m_Edge = 0;
    uint32_t m_Style = 0;
    int32_t m_UserValue = 0;
    Point m_Position;
    Point m_DragAnchor;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint32_t m_Flags = 0;
    std::string m_Caption;
    int32_t m_ID = 0;
    int32_t m_HottipID = -1;
    uint32_t m_TextAlignment = 15;
    std::array<uint32_t, kColorCount> m_Colors{};
    std::array<bool, kColorCount> m_OwnColors{};
    CComponent* m_pParentComponent = nullptr;
    CComponent* m_pOwner = nullptr;
    std::map<int32_t, std::vector<Handler>> m_Handlers;
    Brakko::BFont* m_pFont = nullptr;

private:
    // Set while DeleteChild tells the component, so that it runs once.
    bool m_bDeleteStarted = false;
    // Set once OE_DESTROYED went out; the destructor raises it otherwise,
    // so that whoever holds the component hears of every destruction.
    bool m_bDestroyedRaised = false;

    friend class CComponentContainer;
    void SetParentLinks(CComponentContainer* parent, CComponent* parentComponent);
    void BreakLine(const std::string& text, Rect& rect, std::vector<std::string>& lines,
                   bool measure, bool wrap) const;
};
