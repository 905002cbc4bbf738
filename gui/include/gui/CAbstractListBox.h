#pragma once

// The list box's behaviour over its parts: items (a text and a number of
// the caller's each) in rows of equal height, optionally in several
// columns, with a vertical scroll bar of the list box's own ID at the right
// edge. It tracks the item under the mouse (hot), keeps one selection,
// selects by click and by the cursor keys, reports a double click on the
// selection, and follows the bar through its OE_SCROLLED. CGUIListBox draws.

#include "gui/CComponent.h"
#include "platform/clock.h"
#include "platform/system.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

template <typename TComponent, typename TScrollBar> class CAbstractListBox : public TComponent {
public:
    enum Style : uint32_t {
        // A left click selects, and a second one on the selection activates.
        kClickSelects = 0x1,
        kSeveralColumns = 0x2,
        // The bar shrinks to width 0 while every item fits.
        kShrinkBar = 0x4,
        kNoHotHighlight = 0x8,
    };
    // Marks the parts of composite controls.
    static constexpr uint32_t kPartFlag = 0x2000;
    static constexpr int32_t kBarWidth = 20;

    CAbstractListBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style,
                     int32_t id)
        : TComponent(x, y, width, height, id) {
        this->SetName("ListBox");
        this->m_Style = style;
        this->m_Flags |= CComponent::kTabStop;
        this->UpdateClientRect();
        BuildBar(id);
        m_ColumnWidth = ListWidth();
        m_Columns = ColumnsFor(m_ColumnWidth);
        UpdateLayout();
    }

    // A bar of its own, then the source's items and state.
    CAbstractListBox(const CAbstractListBox& other)
        : TComponent(other), m_Items(other.m_Items), m_HotItem(other.m_HotItem),
          m_SelectedItem(other.m_SelectedItem), m_RowHeight(other.m_RowHeight),
          m_LastClickTime(other.m_LastClickTime), m_bArmed(other.m_bArmed) {
        BuildBar(other.m_pScrollBar->GetID());
        m_pScrollBar->SetPosition(other.m_pScrollBar->GetPosition().x,
                                  other.m_pScrollBar->GetPosition().y);
        m_pScrollBar->SetSize(other.m_pScrollBar->GetWidth(), other.m_pScrollBar->GetHeight());
        m_ColumnWidth = other.m_ColumnWidth;
        m_Columns = other.m_Columns;
        UpdateLayout();
        m_pScrollBar->SetPos(other.m_pScrollBar->GetPos());
        m_FirstItem = other.m_FirstItem;
    }
    CAbstractListBox& operator=(const CAbstractListBox&) = delete;

    ~CAbstractListBox() override { m_pScrollBar->RemoveListener(this); }

    using TComponent::ProcessEvent;

    bool ProcessEvent(const CComponentEvent& event) override {
        switch (event.type) {
        case CE_MOUSE_LEAVE:
            m_HotItem = -1;
            this->RaiseOutput(OE_LIST_HOT_CHANGED, -1, 0, 0, 0);
            return true;
        case CE_MOUSE_MOVE:
            TrackHot(event);
            break;
        case CE_MOUSE_WHEEL:
            if (this->IsMouseInside() && this->IsEnabled()) {
                m_pScrollBar->ProcessEvent(event);
            }
            return true;
        case CE_LBUTTON_DOWN:
            if (Click(event)) {
                return true;
            }
            break;
        case CE_KEY_DOWN:
            if (!m_Items.empty() && this->IsEnabled() && Key(event.code & 0xFFFF)) {
                return true;
            }
            break;
        case CE_SET_SIZE:
        case CE_SET_CLIENT_SIZE:
            Resize(event);
            return true;
        default:
            break;
        }
        return TComponent::ProcessEvent(event);
    }

    // OE_SCROLLED of its own bar moves the first item shown.
    bool ProcessEvent(const COutputEvent& event) override {
        if (event.type == OE_SCROLLED && event.component == m_pScrollBar) {
            m_FirstItem = static_cast<int32_t>(event.param1) * m_Columns;
        }
        return false;
    }

    uint32_t ModifyStyle(uint32_t add, uint32_t remove) override {
        const uint32_t style = TComponent::ModifyStyle(add, remove);
        UpdateLayout();
        return style;
    }

    // Columns, visible rows and the bar's width and range.
    virtual void UpdateLayout() {
        if ((this->m_Style & kSeveralColumns) != 0) {
            m_Columns = ColumnsFor(m_ColumnWidth);
        }
        m_VisibleRows = std::min(ClientHeight() / m_RowHeight, GetCount());
        const int32_t totalRows = m_Items.empty() ? 0 : GetCount() / m_Columns + 1;
        if ((this->m_Style & kShrinkBar) != 0 && m_VisibleRows >= GetCount()) {
            m_pScrollBar->SetSize(0, m_pScrollBar->GetHeight());
        } else {
            m_pScrollBar->SetSize(kBarWidth, m_pScrollBar->GetHeight());
            m_pScrollBar->SetPosition(ClientWidth() - kBarWidth, 0);
        }
        if (totalRows < m_VisibleRows || m_VisibleRows >= GetCount()) {
            m_pScrollBar->SetRange(0, 0, 0);
            return;
        }
        m_pScrollBar->SetRange(0, totalRows - m_VisibleRows, m_VisibleRows);
        if (m_SelectedItem != -1) {
            KeepSelectionInView();
        }
    }

    virtual int32_t FindString(const std::string& text) {
        return IndexWhere([&text](const Item& item) { return item.text == text; });
    }

    virtual int32_t FindItemData(int32_t data) {
        return IndexWhere([data](const Item& item) { return item.data == data; });
    }

    // Raised even when the index was already selected; -1 clears, indices
    // beyond the items (compared without sign) change nothing.
    virtual void SetCurSel(int32_t index) {
        if (index == -1) {
            m_SelectedItem = -1;
            this->RaiseOutput(OE_LIST_SELECTED, -1, 0, 0, 0);
            return;
        }
        if (!IsItem(index)) {
            return;
        }
        m_SelectedItem = index;
        KeepSelectionInView();
        this->RaiseOutput(OE_LIST_SELECTED, index, GetItemData(index), 0, 0);
    }

    virtual int32_t GetCurSel() { return m_SelectedItem; }
    virtual int32_t GetCurSelData() { return GetItemData(m_SelectedItem); }
    virtual int32_t GetCount() { return static_cast<int32_t>(m_Items.size()); }

    virtual int32_t AddString(const std::string& text, int32_t data) {
        m_Items.push_back(Item{text, data});
        UpdateLayout();
        return GetCount() - 1;
    }

    // Reports the former hot item with param2 0; no OE_LIST_SELECTED.
    virtual void ResetContent() {
        m_Items.clear();
        m_SelectedItem = -1;
        if (m_HotItem != -1) {
            this->RaiseOutput(OE_LIST_HOT_CHANGED, m_HotItem, 0, 0, 0);
        }
        m_HotItem = -1;
        UpdateLayout();
    }

    virtual std::string GetString(int32_t index) {
        return IsItem(index) ? m_Items[static_cast<size_t>(index)].text : std::string();
    }

    virtual void SetString(int32_t index, const std::string& text) {
        if (IsItem(index)) {
            m_Items[static_cast<size_t>(index)].text = text;
        }
    }

    virtual void SetItemData(int32_t index, int32_t data) {
        if (IsItem(index)) {
            m_Items[static_cast<size_t>(index)].data = data;
        }
    }

    virtual int32_t GetItemData(int32_t index) {
        return IsItem(index) ? m_Items[static_cast<size_t>(index)].data : 0;
    }

    // The item's cell in client coordinates, cut at the top; false (and an
    // empty rectangle) when it lies outside the client area.
    virtual bool GetItemRect(int32_t index, Rect& rect) {
        if (!IsItem(index)) {
            return false;
        }
        const int32_t shown = index - m_FirstItem;
        rect = Rect(shown % m_Columns * m_ColumnWidth, shown / m_Columns * m_RowHeight,
                    m_ColumnWidth, m_RowHeight);
        if (rect.bottom <= 0 || rect.top >= ClientHeight()) {
            rect = Rect();
            return false;
        }
        rect.top = std::max(rect.top, 0);
        return true;
    }

    // The client area left of the bar.
    virtual void GetListRect(Rect& rect) { rect = Rect(0, 0, ListWidth(), ClientHeight()); }

    virtual void SetItemSize(int32_t rowHeight, int32_t columnWidth) {
        m_RowHeight = rowHeight <= 0 ? 1 : rowHeight;
        m_Columns = 1;
        if ((this->m_Style & kSeveralColumns) != 0) {
            m_ColumnWidth = std::max(columnWidth, 4);
            m_Columns = ColumnsFor(m_ColumnWidth);
        } else {
            m_ColumnWidth = ListWidth();
        }
        UpdateLayout();
    }

    TScrollBar* GetScrollBar() const { return m_pScrollBar; }
    int32_t GetHotItem() const { return m_HotItem; }
    int32_t GetFirstItem() const { return m_FirstItem; }
    int32_t GetVisibleRows() const { return m_VisibleRows; }
    int32_t GetRowHeight() const { return m_RowHeight; }
    int32_t GetColumnWidth() const { return m_ColumnWidth; }
    int32_t GetColumns() const { return m_Columns; }
    bool IsArmed() const { return m_bArmed; }

protected:
    struct Item {
        std::string text;
        int32_t data = 0;
    };

    int32_t ClientWidth() {
        Rect client;
        this->GetClientRect(client);
        return client.Width();
    }
    int32_t ClientHeight() {
        Rect client;
        this->GetClientRect(client);
        return client.Height();
    }
    int32_t ListWidth() { return ClientWidth() - m_pScrollBar->GetWidth(); }

    // A column width of 0 or less (a list as narrow as its bar) makes one
    // column rather than a division by zero.
    int32_t ColumnsFor(int32_t columnWidth) {
        if ((this->m_Style & kSeveralColumns) == 0 || columnWidth <= 0) {
            return 1;
        }
        return std::max(ListWidth() / columnWidth, 1);
    }

    bool IsItem(int32_t index) const {
        return static_cast<uint32_t>(index) < static_cast<uint32_t>(m_Items.size());
    }

    template <typename Match> int32_t IndexWhere(Match match) const {
        const auto found = std::find_if(m_Items.begin(), m_Items.end(), match);
        return found == m_Items.end() ? -1 : static_cast<int32_t>(found - m_Items.begin());
    }

    // -1 (and no pending double click) outside the columns or the items;
    // nothing lies under any point while the columns have no width.
    int32_t ItemAt(const Point& point) {
        if (m_ColumnWidth > 0 && point.x < m_ColumnWidth * m_Columns) {
            const int32_t index =
                point.y / m_RowHeight * m_Columns + m_FirstItem + point.x / m_ColumnWidth;
            if (IsItem(index)) {
                return index;
            }
        }
        m_LastClickTime = 0;
        return -1;
    }

    bool InList(const Point& point) {
        Rect list;
        GetListRect(list);
        return list.Contains(point);
    }

    void KeepSelectionInView() {
        const int32_t row = m_SelectedItem / m_Columns;
        if (m_SelectedItem < m_FirstItem) {
            m_pScrollBar->SetPos(row);
        } else if (m_SelectedItem >= m_FirstItem + m_VisibleRows * m_Columns) {
            m_pScrollBar->SetPos(std::max(0, row - m_VisibleRows + 1));
        }
    }

private:
    void BuildBar(int32_t id) {
        m_pScrollBar =
            new TScrollBar(this->m_Width - kBarWidth, 0, kBarWidth, this->m_Height, 0, id);
        m_pScrollBar->ModifyFlags(kPartFlag, 0);
        this->AddChild(m_pScrollBar);
        m_pScrollBar->SetRange(0, 0, 0);
        m_pScrollBar->AddListener(this);
    }

    void TrackHot(const CComponentEvent& event) {
        if (!this->IsEnabled()) {
            return;
        }
        if ((event.buttons & 1) == 0) {
            m_bArmed = true;
        }
        if (!InList(event.position)) {
            return;
        }
        const int32_t index = ItemAt(event.position);
        if (index != m_HotItem) {
            m_HotItem = index;
            this->RaiseOutput(OE_LIST_HOT_CHANGED, index, GetItemData(index), 0, 0);
        }
    }

    // Handled when it selected; one press selects once, until a move with
    // the button up arms the list again.
    bool Click(const CComponentEvent& event) {
        if (!this->IsEnabled() || !InList(event.position)) {
            return false;
        }
        const int32_t index = ItemAt(event.position);
        if ((this->m_Style & kClickSelects) == 0 || (event.buttons & 1) == 0 || !m_bArmed) {
            return false;
        }
        m_bArmed = false;
        const bool twice = index == m_SelectedItem &&
                           plat::GetDoubleClickTime() >= plat::GetTickCount() - m_LastClickTime;
        SetCurSel(index);
        m_LastClickTime = plat::GetTickCount();
        if (twice) {
            this->RaiseOutput(OE_LIST_ACTIVATED, m_SelectedItem, 0, 0, 0);
        }
        return true;
    }

    // Main and keypad codes; false passes the key on.
    bool Key(int32_t code) {
        const int32_t last = GetCount() - 1;
        switch (code) {
        case 208:
        case 80:
            return Step(last, m_SelectedItem + m_Columns);
        case 200:
        case 72:
            return Step(0, m_SelectedItem - m_Columns);
        case 201:
        case 73:
            SetCurSel(std::max(0, m_SelectedItem - m_VisibleRows * m_Columns));
            return true;
        case 209:
        case 81:
            SetCurSel(std::min(m_SelectedItem + m_VisibleRows * m_Columns, last));
            return true;
        case 199:
        case 71:
            return Jump(0);
        case 207:
        case 79:
            return Jump(last);
        default:
            return false;
        }
    }

    // Without a selection the first item; at the end the key is passed on.
    bool Step(int32_t end, int32_t next) {
        if (m_SelectedItem == -1) {
            SetCurSel(0);
            return true;
        }
        return Jump(m_SelectedItem == end ? end : next);
    }

    bool Jump(int32_t target) {
        if (m_SelectedItem == target) {
            return false;
        }
        SetCurSel(target);
        return true;
    }

    void Resize(const CComponentEvent& event) {
        TComponent::ProcessEvent(event);
        const int32_t barWidth = m_pScrollBar->GetWidth();
        m_ColumnWidth = ListWidth();
        m_Columns = ColumnsFor(m_ColumnWidth);
        m_pScrollBar->SetPosition(ClientWidth() - barWidth, 0);
        m_pScrollBar->SetSize(barWidth, ClientHeight());
        UpdateLayout();
    }

protected:
    std::vector<Item> m_Items;
    int32_t m_VisibleRows = 0;
    int32_t m_FirstItem = 0;
    int32_t m_HotItem = -1;
    int32_t m_SelectedItem = -1;
    int32_t m_ColumnWidth = 0;
    int32_t m_RowHeight = 12;
    int32_t m_Columns = 1;
    uint32_t m_LastClickTime = 0;
    TScrollBar* m_pScrollBar = nullptr;
    bool m_bArmed = true;
};
