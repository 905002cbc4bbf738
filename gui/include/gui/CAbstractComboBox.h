#pragma once

// The combo box's behaviour over its parts: a read-only edit showing the
// chosen item, a drop button at its right and a list box that opens below
// the edit. The edit and the button are children; the list is the combo
// box's own while closed and a child of the GUI root, owned by the combo
// box, while open. It listens to its three parts and to itself (its own
// focus events) and reports a choice as OE_COMBO_SELECTED.

#include "frame/BInput.h"
#include "gui/CAbstractComponentDisplayer.h"
#include "gui/CComponent.h"

#include <algorithm>
#include <cstdint>
#include <string>

template <typename TComponent, typename TEdit, typename TButton, typename TListBox>
class CAbstractComboBox : public TComponent {
public:
    static constexpr int32_t kButtonWidth = 20;
    // Marks the parts of composite controls.
    static constexpr uint32_t kPartFlag = 0x2000;
    // The edit's styles: read-only, and following the caret sideways.
    static constexpr uint32_t kEditReadOnly = 0x400;
    static constexpr uint32_t kEditFollowsCaret = 0x1000;
    // The list's style: a click selects, the bar shrinks while all fits.
    static constexpr uint32_t kListStyle = 5;

    CAbstractComboBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t comboStyle,
                      int32_t id)
        : TComponent(x, y, width, height, id), m_ComboStyle(comboStyle) {
        this->SetName("ComboBox");
        this->UpdateClientRect();
        this->m_Flags |= CComponent::kTabStop;
        m_pEdit = new TEdit(0, 0, width - kButtonWidth, height, kEditFollowsCaret, 0);
        m_pButton = new TButton(width - kButtonWidth, 0, kButtonWidth, height, 0, 0);
        m_pList = new TListBox(0, 0, 0, 0, 0, kListStyle);
        for (CComponent* part :
             {static_cast<CComponent*>(m_pEdit), static_cast<CComponent*>(m_pButton),
              static_cast<CComponent*>(m_pList)}) {
            part->ModifyFlags(kPartFlag, 0);
        }
        m_pList->SetVisible(false);
        m_pList->SetCaption("ComboLBox");
        m_pButton->SetCaption("V");
        m_pEdit->ModifyStyle(kEditReadOnly, kEditFollowsCaret);
        m_pList->ModifyEdge(CComponent::kThin, CComponent::kSunken | CComponent::kRaised);
        AttachParts();
    }

    // Parts of its own, copied from the source's; closed, whatever the
    // source is.
    CAbstractComboBox(const CAbstractComboBox& other)
        : TComponent(other), m_ComboStyle(other.m_ComboStyle), m_pEdit(new TEdit(*other.m_pEdit)),
          m_pButton(new TButton(*other.m_pButton)), m_pList(new TListBox(*other.m_pList)),
          m_bArmed(other.m_bArmed) {
        this->RemoveListener(const_cast<CAbstractComboBox*>(&other));
        for (CComponent* part :
             {static_cast<CComponent*>(m_pEdit), static_cast<CComponent*>(m_pButton),
              static_cast<CComponent*>(m_pList)}) {
            part->RemoveListener(const_cast<CAbstractComboBox*>(&other));
        }
        m_pList->SetVisible(false);
        AttachParts();
    }
    CAbstractComboBox& operator=(const CAbstractComboBox&) = delete;

    // A closed list goes with the combo box. An open one is a child of the
    // root: it stops pointing here and goes at that container's next flush.
    ~CAbstractComboBox() override {
        this->RemoveListener(this);
        m_pEdit->RemoveListener(this);
        m_pButton->RemoveListener(this);
        m_pList->RemoveListener(this);
        if (m_pList->GetOwner() == this) {
            m_pList->SetOwner(nullptr);
        }
        if (CComponentContainer* parent = m_pList->GetParent()) {
            parent->DeleteChild(m_pList);
        } else {
            CComponentContainer::DestroyUnlinked(m_pList);
        }
    }

    using TComponent::ProcessEvent;

    bool ProcessEvent(const CComponentEvent& event) override {
        switch (event.type) {
        case CE_MOUSE_MOVE:
            if ((event.buttons & 1) == 0) {
                m_bArmed = true;
            }
            break;
        case CE_MOUSE_WHEEL:
            if (m_bOpen) {
                return m_pList->ProcessEvent(event);
            }
            Wheel(event.value);
            break;
        case CE_LBUTTON_DOWN:
            if (Press(event.position)) {
                return true;
            }
            break;
        case CE_SET_SIZE:
        case CE_SET_CLIENT_SIZE:
            TComponent::ProcessEvent(event);
            LayOutParts();
            return true;
        case CE_ENABLE:
            m_pList->Enable(event.value != 0);
            m_pEdit->Enable(event.value != 0);
            m_pButton->Enable(event.value != 0);
            break;
        default:
            break;
        }
        return TComponent::ProcessEvent(event);
    }

    // The parts' output events, and its own focus events; parts are told
    // apart by pointer, since all three carry the ID 0.
    bool ProcessEvent(const COutputEvent& event) override {
        if (event.component == m_pButton && event.type == OE_ACTIVATED) {
            DropDown();
        } else if (event.component == m_pEdit && event.type == OE_FOCUS_GAINED) {
            DropDown();
            return true;
        } else if ((event.component == m_pList || event.component == this) &&
                   (event.type == OE_FOCUS_LOST || event.type == OE_CAPTURE_LOST)) {
            const auto* next = reinterpret_cast<const CComponent*>(event.param1);
            if (next == nullptr || next->IsChildOf(this)) {
                return false;
            }
            // The focus is on its way to that component: taking it back
            // here would win over the move being made.
            if (event.type == OE_FOCUS_LOST) {
                HideList();
            } else {
                CloseUp();
            }
        } else if (event.component == m_pList && event.type == OE_DESTROYED) {
            TakeBackList();
        } else if (event.component == m_pList && event.type == OE_LIST_SELECTED) {
            SetCurSel(static_cast<int32_t>(event.param1));
            CloseUp();
            m_bArmed = false;
        }
        return false;
    }

    // Opens the list under the edit, as a child of the root, once per press.
    virtual void DropDown() {
        if (m_bOpen || !m_bArmed) {
            return;
        }
        m_bArmed = false;
        m_bOpen = true;
        const Rect area = this->GetWindowRectInRoot();
        CComponentContainer* root = this->GetRoot();
        root->AddChild(m_pList);
        m_pList->SetOwner(this);
        Point offset;
        this->GetClientOffset(offset);
        const Point position(area.left, area.top + offset.y + m_pEdit->GetHeight());
        Rect client;
        this->GetClientRect(client);
        m_pList->SetVisible(true);
        m_pList->Enable(true);
        m_pList->SetPosition(position.x, position.y);
        m_pList->SetClientSize(client.Width(), ListHeight(RootBottom(root) - position.y));
        m_pList->TakeFocus();
    }

    // Closes the list and gives the focus back to the combo box.
    virtual void CloseUp() {
        if (HideList()) {
            this->TakeFocus();
        }
    }

    virtual int32_t AddString(const std::string& text, int32_t data) {
        return m_pList->AddString(text, data);
    }

    virtual void ResetContent() {
        m_pList->ResetContent();
        m_pEdit->SetCaption("");
    }

    virtual std::string GetString(int32_t index) { return m_pList->GetString(index); }
    virtual std::string GetSelectedString() { return m_pList->GetString(m_pList->GetCurSel()); }

    // OE_COMBO_SELECTED on every call; a new index raises it once more
    // through the list's own event.
    virtual void SetCurSel(int32_t index) {
        if (index != m_pList->GetCurSel()) {
            m_pList->SetCurSel(index);
        }
        const int32_t selected = m_pList->GetCurSel();
        if (selected == -1) {
            m_pEdit->SetCaption("");
            this->RaiseOutput(OE_COMBO_SELECTED, -1, 0, 0, 0);
            return;
        }
        m_pEdit->SetCaption(m_pList->GetString(selected));
        this->RaiseOutput(OE_COMBO_SELECTED, selected, GetItemData(selected), 0, 0);
    }

    int32_t GetItemData(int32_t index) { return m_pList->GetItemData(index); }
    int32_t GetCurSel() { return m_pList->GetCurSel(); }
    int32_t GetComboStyle() const { return m_ComboStyle; }
    bool IsOpen() const { return m_bOpen; }
    bool IsArmed() const { return m_bArmed; }
    TEdit* GetEdit() const { return m_pEdit; }
    TButton* GetButton() const { return m_pButton; }
    TListBox* GetList() const { return m_pList; }

protected:
    int32_t m_ComboStyle = 0;
    TEdit* m_pEdit = nullptr;
    TButton* m_pButton = nullptr;
    TListBox* m_pList = nullptr;
    bool m_bOpen = false;
    bool m_bArmed = true;

private:
    // Takes the list out of the root and finds the component under the
    // mouse again; false when it was closed.
    bool HideList() {
        if (!m_bOpen) {
            return false;
        }
        m_bOpen = false;
        CComponentContainer* root = this->GetRoot();
        root->SetModal(nullptr);
        if (CComponentContainer* parent = m_pList->GetParent()) {
            parent->RemoveChild(m_pList);
        }
        m_pList->SetVisible(false);
        MoveMouseAgain(root);
        return true;
    }

    void AttachParts() {
        this->AddChild(m_pEdit);
        this->AddChild(m_pButton);
        m_pEdit->AddListener(this);
        m_pButton->AddListener(this);
        m_pList->AddListener(this);
        this->AddListener(this);
    }

    // The open list was deleted on its own, with the root's children: the
    // combo box goes on, closed, with a copy of it.
    void TakeBackList() {
        TListBox* leaving = m_pList;
        m_bOpen = false;
        m_pList = new TListBox(*leaving);
        m_pList->RemoveAllListeners();
        m_pList->SetVisible(false);
        m_pList->AddListener(this);
        leaving->RemoveListener(this);
    }

    void LayOutParts() {
        Rect client;
        this->GetClientRect(client);
        const int32_t buttonWidth = m_pButton->GetWidth();
        m_pEdit->SetSize(client.Width() - buttonWidth, client.Height());
        m_pButton->SetPosition(client.Width() - buttonWidth, 0);
        m_pButton->SetSize(buttonWidth, client.Height());
    }

    // Every item, or the whole rows that fit the room below the edit
    // (none when there is no room).
    int32_t ListHeight(int32_t room) {
        const int32_t rowHeight = m_pList->GetRowHeight();
        const int32_t height = rowHeight * m_pList->GetCount();
        if (height <= room) {
            return height;
        }
        const int32_t rows = rowHeight == 0 ? 1 : std::max(room / rowHeight, 0);
        return rowHeight * rows;
    }

    // The GUI manager's client area is its page, set by the screen size.
    static int32_t RootBottom(CComponentContainer* root) {
        if (const auto* manager = dynamic_cast<const CAbstractComponentDisplayer*>(root)) {
            return manager->GetPageRect().Height();
        }
        Rect client;
        root->GetClientRect(client);
        return client.bottom;
    }

    void MoveMouseAgain(CComponentContainer* root) {
        const auto* manager = dynamic_cast<const CAbstractComponentDisplayer*>(root);
        const Brakko::BInput* input = manager != nullptr ? manager->GetInput() : nullptr;
        if (input == nullptr) {
            return;
        }
        CComponentEvent move(CE_MOUSE_MOVE);
        input->MousePosition(move.position);
        move.buttons = static_cast<int32_t>(input->MouseButtons());
        root->ProcessEvent(move);
    }

    void Wheel(intptr_t value) {
        const int32_t selected = m_pList->GetCurSel();
        if (value < 0 && selected != -1 && selected != 0) {
            SetCurSel(selected - 1);
        } else if (value > 0 && selected != -1 && selected + 1 < m_pList->GetCount()) {
            SetCurSel(selected + 1);
        }
    }

    // An open combo box closes on a press outside its client area; a
    // closed one opens on a press on its edit.
    bool Press(const Point& point) {
        if (m_bOpen && this->IsEnabled() && !this->IsInClientArea(point)) {
            CloseUp();
        }
        if (!m_bOpen && this->ComponentAt(point, false, false) == m_pEdit) {
            DropDown();
            return true;
        }
        return false;
    }
};
