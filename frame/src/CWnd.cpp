/*
 * Binds window handles to CWnd objects and routes their messages. A creating call puts its object
 * in a global slot, the CBT hook takes it from there, records handle and object in the window map
 * and installs CWndWindowProc, which then looks up the object for each message. Attach does the
 * same binding for a window that already exists. The binding ends in Detach or after WM_NCDESTROY,
 * when the earlier window procedure is put back. Much of the rest forwards to the system call of
 * the same name with the object's handle.
 */
#include "frame/CWnd.h"

#include "foundation/DebugLog.h"
#include "frame/CWinUtils.h"
#include "platform/folders.h"
#include "platform/messagebox.h"
#include "platform/module.h"
#include "platform/resources.h"
#include "platform/system.h"

#include <algorithm>
#include <vector>

namespace Brakko {
namespace {

// Searches linearly and returns a value-initialised Value for an unknown key, which is null for
// the pointers stored here.
template <class Key, class Value>
Value Find(const std::list<std::pair<Key, Value>>& list, Key key) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [key](const auto& entry) { return entry.first == key; });
    return found != list.end() ? found->second : Value{};
}

// Overwrites the value of a known key, so a key appears at most once and Erase can stop at the
// first match.
template <class Key, class Value>
void Put(std::list<std::pair<Key, Value>>& list, Key key, Value value) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [key](const auto& entry) { return entry.first == key; });
    if (found != list.end()) {
        found->second = value;
    } else {
        list.emplace_back(key, value);
    }
}

template <class Key, class Value> void Erase(std::list<std::pair<Key, Value>>& list, Key key) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [key](const auto& entry) { return entry.first == key; });
    if (found != list.end()) {
        list.erase(found);
    }
}

// The object whose window is being created, or null. There is one slot for the process, so it is
// filled just before a creating call and emptied right after.
CWnd* g_CreatingWindow = nullptr;
plat::HHOOK g_Hook = nullptr;

// The hook lives as long as the frame library.
struct CreationHookInstaller {
    CreationHookInstaller() { InstallCreationHook(); }
    ~CreationHookInstaller() { RemoveCreationHook(); }
    CreationHookInstaller(const CreationHookInstaller&) = delete;
    CreationHookInstaller& operator=(const CreationHookInstaller&) = delete;
};
const CreationHookInstaller g_HookInstaller;

plat::WNDPROC WindowProcOf(plat::HWND hwnd) {
    return reinterpret_cast<plat::WNDPROC>(plat::GetWindowLongPtrA(hwnd, plat::GWLP_WNDPROC));
}

void SetWindowProc(plat::HWND hwnd, plat::WNDPROC proc) {
    plat::SetWindowLongPtrA(hwnd, plat::GWLP_WNDPROC, reinterpret_cast<plat::LONG_PTR>(proc));
}

// Bits are removed before others are added, so a bit named in both ends up set: 0x5 with 0x4
// removed and 0x2 added gives 0x3. Non-zero flags, such as SWP_FRAMECHANGED, also trigger a
// SetWindowPos that leaves size, position and order alone.
bool ModifyLong(plat::HWND hwnd, int index, plat::DWORD remove, plat::DWORD add, plat::UINT flags) {
    const auto style = static_cast<plat::DWORD>(plat::GetWindowLongA(hwnd, index));
    plat::SetWindowLongA(hwnd, index, static_cast<plat::LONG>((style & ~remove) | add));
    if (flags != 0) {
        plat::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                           flags | plat::SWP_NOSIZE | plat::SWP_NOMOVE | plat::SWP_NOZORDER |
                               plat::SWP_NOACTIVATE);
    }
    return true;
}

plat::RECT ScreenRect() {
    return {0, 0, plat::GetSystemMetrics(plat::SM_CXSCREEN),
            plat::GetSystemMetrics(plat::SM_CYSCREEN)};
}

} // namespace

// --- The window map ---

CWnd* CWindowMap::Lookup(plat::HWND hwnd) const { return Find(m_Windows, hwnd); }
void CWindowMap::Set(plat::HWND hwnd, CWnd* wnd) { Put(m_Windows, hwnd, wnd); }
void CWindowMap::Remove(plat::HWND hwnd) { Erase(m_Windows, hwnd); }
void CWindowMap::AddLibrary(plat::HMODULE module) { Put(m_Libraries, module, module); }
void CWindowMap::RemoveLibrary(plat::HMODULE module) { Erase(m_Libraries, module); }

CWindowMap* GetWindowMap() {
    // Never destroyed: windows destroyed by exit-time destructors still look
    // their objects up.
    static auto* map = new CWindowMap;
    return map;
}

CWnd** CreatingWindow() { return &g_CreatingWindow; }

void InstallCreationHook() {
    // A child process must not take over addresses of this one.
    plat::SetEnvironmentVariableA("VQCWnd-CreatingWnd", nullptr);
    plat::SetEnvironmentVariableA("VQCWnd-WNDHELPER", nullptr);
    // Makes a repeated install replace the hook instead of leaving the old one behind without a
    // handle.
    RemoveCreationHook();
    // The hook covers just the calling thread. Windows created on another thread do not pass
    // through it and are not bound to the object in the slot.
    g_Hook = plat::SetWindowsHookExA(plat::WH_CBT, CWndHookProc, plat::GetModuleHandleA(nullptr),
                                     plat::GetCurrentThreadId());
}

void RemoveCreationHook() {
    if (g_Hook != nullptr) {
        plat::UnhookWindowsHookEx(g_Hook);
        g_Hook = nullptr;
    }
}

// Runs inside the creating call, before the window gets its first messages, so even WM_NCCREATE
// reaches the object. The slot is emptied at once; otherwise a child window created while the
// first is being set up would be bound to the same object.
plat::LRESULT CWndHookProc(int code, plat::WPARAM wParam, plat::LPARAM lParam) {
    if (code == plat::HCBT_CREATEWND) {
        CWnd** slot = CreatingWindow();
        if (CWnd* wnd = *slot) {
            *slot = nullptr;
            if (wnd->m_hWnd != nullptr) {
                LogToViewer("OVERRIDE HWND!!!!\n");
            }
            const auto hwnd = reinterpret_cast<plat::HWND>(wParam);
            wnd->m_hWnd = hwnd;
            GetWindowMap()->Set(hwnd, wnd);
            const plat::WNDPROC proc = WindowProcOf(hwnd);
            // A window whose procedure is already CWndWindowProc must not store it as the previous
            // one, since chaining to it would recurse.
            if (proc != CWndWindowProc) {
                wnd->m_PrevProc = proc;
                SetWindowProc(hwnd, CWndWindowProc);
            }
        }
    }
    return plat::CallNextHookEx(g_Hook, code, wParam, lParam);
}

// A handle without a map entry gets default handling; a mapped object that holds a different
// handle gets nothing. The message is stored before the dispatch because DefaultProc takes no
// arguments and replays it from m_CurrentMsg.
plat::LRESULT CWndWindowProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam,
                             plat::LPARAM lParam) {
    CWnd* wnd = GetWindowMap()->Lookup(hwnd);
    if (wnd == nullptr) {
        return plat::DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    if (wnd->m_hWnd != hwnd) {
        return 0;
    }
    wnd->m_CurrentMsg = {hwnd, msg, wParam, lParam};
    return wnd->WindowProc(msg, wParam, lParam);
}

// Returning 0 leaves a message to the dialog manager. For WM_INITDIALOG the result of OnInitDialog
// decides whether the system sets the default focus.
plat::LRESULT CWndDialogProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM /*wParam*/,
                             plat::LPARAM /*lParam*/) {
    if (msg == plat::WM_INITDIALOG) {
        if (CWnd* wnd = FromHandle(hwnd)) {
            return wnd->OnInitDialog();
        }
    }
    return 0;
}

// Handles one message. It returns 0 for WM_QUIT and -1 for an error, neither of which is
// dispatched, so a loop around it has to stop on both.
int PumpMessage() {
    plat::MSG msg{};
    const int got = plat::GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
        return got;
    }
    if (!PreTranslate(&msg)) {
        plat::TranslateMessage(&msg);
        plat::DispatchMessageA(&msg);
    }
    return got;
}

// Offers the message to the target window first and then up the chain of parents. The first object
// that returns non-zero consumes it, and PumpMessage then neither translates nor dispatches it.
bool PreTranslate(plat::MSG* msg) {
    for (plat::HWND hwnd = msg->hwnd; hwnd != nullptr; hwnd = plat::GetParent(hwnd)) {
        CWnd* wnd = FromHandle(hwnd);
        plat::LRESULT result = 0;
        if (wnd != nullptr && wnd->PreTranslateMessage(msg->hwnd, msg->message, msg->wParam,
                                                       msg->lParam, &result) != 0) {
            return true;
        }
    }
    return false;
}

CWnd* FromHandle(plat::HWND hwnd) { return GetWindowMap()->Lookup(hwnd); }

plat::HMODULE LoadResourceLibrary(const char* fileName) {
    const plat::HMODULE module = plat::LoadLibraryA(fileName);
    if (module != nullptr) {
        GetWindowMap()->AddLibrary(module);
    }
    return module;
}

plat::BOOL FreeResourceLibrary(plat::HMODULE module) {
    // Leaves the list before the module is freed, so FindResourceModule cannot search an unloaded
    // library.
    GetWindowMap()->RemoveLibrary(module);
    return plat::FreeLibrary(module);
}

// Searches the registered libraries in the order they were added and the executable last, so a
// library's resource hides one of the same name and type in the program.
plat::HMODULE FindResourceModule(const char* name, const char* type) {
    for (const auto& [module, value] : GetWindowMap()->Libraries()) {
        if (plat::FindResourceA(module, name, type) != nullptr) {
            return module;
        }
    }
    const plat::HMODULE self = plat::GetModuleHandleA(nullptr);
    return plat::FindResourceA(self, name, type) != nullptr ? self : nullptr;
}

// --- CWnd ---

plat::DWORD CWnd::GetStyle() const {
    return static_cast<plat::DWORD>(plat::GetWindowLongA(m_hWnd, plat::GWL_STYLE));
}

plat::DWORD CWnd::GetExStyle() const {
    return static_cast<plat::DWORD>(plat::GetWindowLongA(m_hWnd, plat::GWL_EXSTYLE));
}

bool CWnd::ModifyStyle(plat::DWORD remove, plat::DWORD add, plat::UINT flags) {
    return ModifyLong(m_hWnd, plat::GWL_STYLE, remove, add, flags);
}

bool CWnd::ModifyStyleEx(plat::DWORD remove, plat::DWORD add, plat::UINT flags) {
    return ModifyLong(m_hWnd, plat::GWL_EXSTYLE, remove, add, flags);
}

// A handle stored by SetParentHandle or CreateEx takes precedence over the window's real parent.
plat::HWND CWnd::GetParent() const {
    return m_hParent != nullptr ? m_hParent : plat::GetParent(m_hWnd);
}

void CWnd::SetParentHandle(plat::HWND parent) { m_hParent = parent; }

int CWnd::PreTranslateMessage(plat::HWND /*hwnd*/, plat::UINT /*msg*/, plat::WPARAM /*wParam*/,
                              plat::LPARAM /*lParam*/, plat::LRESULT* /*result*/) {
    return 0;
}

// Lets go of a live attached window first, then takes the new handle. An invalid handle, or one
// that already has an object in the map, is stored without being subclassed. The result is true in
// each case, so it does not tell whether the binding took place.
bool CWnd::Attach(plat::HWND hwnd) {
    if (m_bAttached && plat::IsWindow(m_hWnd)) {
        if (m_PrevProc != nullptr) {
            SetWindowProc(m_hWnd, m_PrevProc);
        }
        GetWindowMap()->Remove(m_hWnd);
    }
    m_hWnd = hwnd;
    if (!plat::IsWindow(hwnd) || GetWindowMap()->Lookup(hwnd) != nullptr) {
        return true;
    }
    // Must be read before the procedure is replaced, or the old one would be lost. OnAttach comes
    // last and finds the binding complete.
    m_PrevProc = WindowProcOf(hwnd);
    SetWindowProc(hwnd, CWndWindowProc);
    GetWindowMap()->Set(hwnd, this);
    m_bAttached = true;
    OnAttach();
    return true;
}

void CWnd::OnAttach() {}

// Releases an attached window without destroying it and returns its handle. A window this object
// created is not marked as attached, so the call returns null and changes nothing. m_PrevProc is
// kept, because AfterMessage still needs it.
plat::HWND CWnd::Detach() {
    if (m_hWnd == nullptr || !m_bAttached) {
        return nullptr;
    }
    const plat::HWND old = m_hWnd;
    if (plat::IsWindow(old) && m_PrevProc != nullptr) {
        SetWindowProc(old, m_PrevProc);
    }
    GetWindowMap()->Remove(old);
    m_hWnd = nullptr;
    m_bAttached = false;
    return old;
}

bool CWnd::Create(const char* className, const char* title, plat::DWORD style,
                  const plat::RECT& rect, plat::HWND parent, plat::HMENU menu, void* param) {
    return CreateEx(0, className, title, style, rect, parent, menu, param);
}

bool CWnd::Destroy() {
    if (m_hWnd != nullptr) {
        // DestroyWindow sends WM_NCDESTROY before it returns, so AfterMessage normally has removed
        // the binding by the next line.
        plat::DestroyWindow(m_hWnd);
    }
    m_hWnd = nullptr;
    return true;
}

plat::LRESULT CWnd::SendMessage(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
    return plat::SendMessageA(m_hWnd, msg, wParam, lParam);
}

plat::BOOL CWnd::SetWindowPos(plat::HWND insertAfter, int x, int y, int width, int height,
                              plat::UINT flags) {
    return plat::SetWindowPos(m_hWnd, insertAfter, x, y, width, height, flags);
}

void CWnd::EndModal(int result) {
    if (m_bModal) {
        m_ModalResult = result;
        m_bModal = false;
        // The empty message wakes a loop that is waiting in GetMessageA, so that it can notice the
        // cleared flag.
        plat::PostMessageA(m_hWnd, plat::WM_NULL, 0, 0);
    }
}

plat::LRESULT CWnd::OnInitDialog() { return 0; }

plat::LRESULT CWnd::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
    // Calling CWndWindowProc here would come straight back to this method, and DefWindowProcA is
    // called directly below anyway.
    const bool chained =
        m_PrevProc != nullptr && m_PrevProc != CWndWindowProc && m_PrevProc != plat::DefWindowProcA;
    const plat::LRESULT result =
        chained ? plat::CallWindowProcA(m_PrevProc, m_hWnd, msg, wParam, lParam)
                : plat::DefWindowProcA(m_hWnd, msg, wParam, lParam);
    // Comes after the call, so that the previous procedure still sees WM_NCDESTROY while the
    // binding exists.
    AfterMessage(msg);
    return result;
}

// WM_NCDESTROY is the last message a window gets, so the binding is undone here. Detach covers
// attached windows; the steps after it do the same for created ones, using the saved handle since
// Detach may have cleared m_hWnd. A second call for the same message stops at the null test.
void CWnd::AfterMessage(plat::UINT msg) {
    if (msg != plat::WM_NCDESTROY || m_hWnd == nullptr) {
        return;
    }
    const plat::HWND hwnd = m_hWnd;
    Detach();
    GetWindowMap()->Remove(hwnd);
    if (m_PrevProc != nullptr) {
        SetWindowProc(hwnd, m_PrevProc);
        m_PrevProc = nullptr;
    }
    m_hWnd = nullptr;
}

void CWnd::LeaveSlot() {
    if (*CreatingWindow() == this) {
        *CreatingWindow() = nullptr;
    }
}

// A window this object created is destroyed with it, while an attached one is released and lives
// on. The slot is cleared first, so the hook cannot pick up a dead object.
CWnd::~CWnd() {
    LeaveSlot();
    if (!m_bAttached && m_hWnd != nullptr) {
        Destroy();
    }
    if (const plat::HWND old = Detach()) {
        GetWindowMap()->Remove(old);
    }
}

// Without a reference the window is centred on its parent if that is a live window, or else on the
// screen. For an area from 100 to 700 and a width of 200, the left edge is 100 + (600 - 200) / 2 =
// 300. Nothing clamps the result when the window is larger than the area.
plat::BOOL CWnd::CenterOn(plat::HWND reference) {
    plat::RECT area = ScreenRect();
    if (reference == nullptr) {
        const plat::HWND parent = GetParent();
        if (parent != nullptr && plat::IsWindow(parent)) {
            plat::GetWindowRect(parent, &area);
        }
    } else {
        plat::GetWindowRect(reference, &area);
    }
    plat::RECT own{};
    plat::GetWindowRect(m_hWnd, &own);
    const plat::LONG width = own.right - own.left;
    const plat::LONG height = own.bottom - own.top;
    plat::POINT corner{area.left + (area.right - area.left - width) / 2,
                       area.top + (area.bottom - area.top - height) / 2};
    // MoveWindow expects a child's position in its parent's client coordinates. The conversion
    // asks the system for the real parent, not GetParent, which may answer with a stored handle.
    if ((GetStyle() & plat::WS_CHILD) != 0) {
        plat::ScreenToClient(plat::GetParent(m_hWnd), &corner);
    }
    return plat::MoveWindow(m_hWnd, corner.x, corner.y, width, height, plat::TRUE);
}

// Uses the primary monitor and has no conversion for child windows; the position is in screen
// coordinates.
plat::BOOL CWnd::CenterOnScreen() {
    const plat::RECT screen = ScreenRect();
    plat::RECT own{};
    plat::GetWindowRect(m_hWnd, &own);
    const plat::LONG width = own.right - own.left;
    const plat::LONG height = own.bottom - own.top;
    return plat::MoveWindow(m_hWnd, (screen.right - width) / 2, (screen.bottom - height) / 2, width,
                            height, plat::TRUE);
}

plat::BOOL CWnd::MoveTo(int x, int y, bool repaint) {
    plat::RECT own{};
    plat::GetWindowRect(m_hWnd, &own);
    return plat::MoveWindow(m_hWnd, x, y, own.right - own.left, own.bottom - own.top,
                            repaint ? plat::TRUE : plat::FALSE);
}

plat::BOOL CWnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
    return plat::MoveWindow(m_hWnd, x, y, width, height, repaint ? plat::TRUE : plat::FALSE);
}

plat::BOOL CWnd::MoveWindow(const plat::RECT& rect, bool repaint) {
    // Turns the corners into a size: left 10 and right 110 give a width of 100.
    return MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

// The slot must be filled before CreateWindowExA, because the hook binds the object during that
// call and messages reach it before the call returns.
bool CWnd::CreateEx(plat::DWORD exStyle, const char* className, const char* title,
                    plat::DWORD style, int x, int y, int width, int height, plat::HWND parent,
                    plat::HMENU menu, void* param) {
    *CreatingWindow() = this;
    const plat::HWND hwnd =
        plat::CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent, menu,
                              plat::GetModuleHandleA(nullptr), param);
    // A refused creation must not leave this object for the next window.
    LeaveSlot();
    m_hWnd = hwnd;
    if (hwnd == nullptr) {
        return false;
    }
    // A null parent leaves m_hParent alone, so a handle set earlier through SetParentHandle stays
    // in force.
    if (parent != nullptr) {
        m_hParent = parent;
    }
    return true;
}

bool CWnd::CreateEx(plat::DWORD exStyle, const char* className, const char* title,
                    plat::DWORD style, const plat::RECT& rect, plat::HWND parent, plat::HMENU menu,
                    void* param) {
    return CreateEx(exStyle, className, title, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent, menu, param);
}

// Relies on the hook for m_hWnd, which is not assigned here. The dialog window takes the slot, so
// its controls, created afterwards, stay unbound. WM_INITDIALOG is sent during the creating call,
// so OnInitDialog has already run when this returns.
bool CWnd::CreateDialogIndirect(const plat::DLGTEMPLATE* dialogTemplate, plat::HWND parent,
                                plat::HINSTANCE module) {
    *CreatingWindow() = this;
    m_bDialog = true;
    const plat::HWND hwnd =
        plat::CreateDialogIndirectParamA(module, dialogTemplate, parent, CWndDialogProc, 0);
    LeaveSlot();
    return hwnd != nullptr;
}

// Gives the message being handled its default treatment. It calls the previous procedure directly
// and not WindowProc, so an override of WindowProc can use it without recursing. AfterMessage runs
// here as well, so WM_NCDESTROY still ends the binding on this path.
plat::LRESULT CWnd::DefaultProc() {
    const plat::MSG& msg = m_CurrentMsg;
    const bool chained = m_PrevProc != nullptr && m_PrevProc != CWndWindowProc;
    const plat::LRESULT result =
        chained ? plat::CallWindowProcA(m_PrevProc, msg.hwnd, msg.message, msg.wParam, msg.lParam)
                : plat::DefWindowProcA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    AfterMessage(msg.message);
    return result;
}

std::string CWnd::GetWindowText() const {
    const auto length = static_cast<int>(plat::SendMessageA(m_hWnd, plat::WM_GETTEXTLENGTH, 0, 0));
    // The buffer is zero-filled and larger than the size passed on, so the text is terminated even
    // if nothing is written. A length of 5 gives 8 bytes, of which up to 6 are offered, terminator
    // included.
    std::vector<char> buffer(static_cast<size_t>(std::max(length, 0)) + 3, '\0');
    plat::GetWindowTextA(m_hWnd, buffer.data(), std::max(length, 0) + 1);
    return buffer.data();
}

plat::BOOL CWnd::SetWindowText(const std::string& text) {
    return plat::SetWindowTextA(m_hWnd, text.c_str());
}

plat::BOOL CWnd::SetDlgItemText(int id, const std::string& text) {
    return plat::SetDlgItemTextA(m_hWnd, id, text.c_str());
}

plat::BOOL CWnd::SetTextFromResource(plat::UINT id) {
    // With an id of 0 the control's own id serves as the string id.
    const plat::UINT stringId = id != 0 ? id : static_cast<plat::UINT>(GetDlgCtrlID());
    return SetWindowText(CWinUtils::LoadString(stringId));
}

// Visits the direct children, not their descendants, and uses each control id as a string id. An
// id of -1, usual for static labels, marks a child whose text stays as it is.
void CWnd::LoadChildTexts() {
    for (plat::HWND child = plat::GetWindow(m_hWnd, plat::GW_CHILD); child != nullptr;
         child = plat::GetWindow(child, plat::GW_HWNDNEXT)) {
        const int id = plat::GetDlgCtrlID(child);
        if (id != -1) {
            plat::SetWindowTextA(child, CWinUtils::LoadString(static_cast<plat::UINT>(id)).c_str());
        }
    }
}

// The window does not take ownership of the font, so the caller must keep it alive while the
// window uses it.
void CWnd::SetFont(plat::HFONT font, plat::BOOL redraw) {
    SendMessage(plat::WM_SETFONT, reinterpret_cast<plat::WPARAM>(font),
                plat::LOWORD(static_cast<uintptr_t>(redraw)));
}

plat::HFONT CWnd::GetFont() {
    return reinterpret_cast<plat::HFONT>(SendMessage(plat::WM_GETFONT, 0, 0));
}

// Returns the icon that was set before for the same size, which the window does not free.
plat::HICON CWnd::SetIcon(plat::HICON icon, plat::BOOL big) {
    return reinterpret_cast<plat::HICON>(
        SendMessage(plat::WM_SETICON, big != 0 ? 1 : 0, reinterpret_cast<plat::LPARAM>(icon)));
}

plat::BOOL CWnd::UnlockWindowUpdate() { return plat::LockWindowUpdate(nullptr); }

// Treats the rectangle as two points, left-top and right-bottom, which its four consecutive LONG
// fields allow. If the second conversion fails, the first corner has already been changed.
plat::BOOL CWnd::ClientToScreen(plat::RECT* rect) const {
    auto* corners = reinterpret_cast<plat::POINT*>(rect);
    return plat::ClientToScreen(m_hWnd, &corners[0]) && plat::ClientToScreen(m_hWnd, &corners[1])
               ? plat::TRUE
               : plat::FALSE;
}

plat::BOOL CWnd::ScreenToClient(plat::RECT* rect) const {
    auto* corners = reinterpret_cast<plat::POINT*>(rect);
    return plat::ScreenToClient(m_hWnd, &corners[0]) && plat::ScreenToClient(m_hWnd, &corners[1])
               ? plat::TRUE
               : plat::FALSE;
}

plat::BOOL CWnd::ClientToScreen(plat::POINT* point) const {
    return plat::ClientToScreen(m_hWnd, point);
}

plat::BOOL CWnd::ScreenToClient(plat::POINT* point) const {
    return plat::ScreenToClient(m_hWnd, point);
}

bool CWnd::IsWindow() const { return plat::IsWindow(m_hWnd) != 0; }
bool CWnd::IsIconic() const { return plat::IsIconic(m_hWnd) != 0; }
bool CWnd::IsZoomed() const { return plat::IsZoomed(m_hWnd) != 0; }

// The system call minimises the window; it does not destroy it, which is what Destroy is for.
plat::BOOL CWnd::CloseWindow() {
    return m_hWnd != nullptr ? plat::CloseWindow(m_hWnd) : plat::FALSE;
}

plat::HWND CWnd::GetNextDlgTabItem(plat::HWND dialog, plat::BOOL previous) const {
    return plat::GetNextDlgTabItem(dialog, m_hWnd, previous);
}

plat::BOOL CWnd::GetClientRect(plat::RECT* rect) const { return plat::GetClientRect(m_hWnd, rect); }
plat::BOOL CWnd::GetWindowRect(plat::RECT* rect) const { return plat::GetWindowRect(m_hWnd, rect); }
// Queues the message and returns at once, whereas SendMessage waits for the result.
plat::BOOL CWnd::PostMessage(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
    return plat::PostMessageA(m_hWnd, msg, wParam, lParam);
}
// A null rectangle marks the whole client area for repainting.
plat::BOOL CWnd::InvalidateRect(const plat::RECT* rect, plat::BOOL erase) {
    return plat::InvalidateRect(m_hWnd, rect, erase);
}
plat::BOOL CWnd::ValidateRect(const plat::RECT* rect) { return plat::ValidateRect(m_hWnd, rect); }
plat::BOOL CWnd::UpdateWindow() { return plat::UpdateWindow(m_hWnd); }
// The result tells whether the window was visible before, not whether the call succeeded.
plat::BOOL CWnd::ShowWindow(int command) { return plat::ShowWindow(m_hWnd, command); }
plat::BOOL CWnd::IsWindowVisible() const { return plat::IsWindowVisible(m_hWnd); }
plat::HWND CWnd::SetFocus() { return plat::SetFocus(m_hWnd); }
plat::HWND CWnd::SetCapture() { return plat::SetCapture(m_hWnd); }
plat::BOOL CWnd::LockWindowUpdate() { return plat::LockWindowUpdate(m_hWnd); }
plat::BOOL CWnd::SetWindowTextA(const char* text) { return plat::SetWindowTextA(m_hWnd, text); }
int CWnd::GetWindowTextA(char* buffer, int size) const {
    return plat::GetWindowTextA(m_hWnd, buffer, size);
}
int CWnd::GetWindowTextLengthA() const { return plat::GetWindowTextLengthA(m_hWnd); }
int CWnd::GetDlgCtrlID() const { return plat::GetDlgCtrlID(m_hWnd); }
plat::HWND CWnd::GetDlgItem(int id) const { return plat::GetDlgItem(m_hWnd, id); }
plat::BOOL CWnd::SetDlgItemTextA(int id, const char* text) {
    return plat::SetDlgItemTextA(m_hWnd, id, text);
}
plat::HWND CWnd::GetWindow(plat::UINT relation) const { return plat::GetWindow(m_hWnd, relation); }
int CWnd::MessageBoxA(const char* text, const char* caption, plat::UINT type) {
    return plat::MessageBoxA(m_hWnd, text, caption, type);
}
// Without a callback the timer arrives as WM_TIMER through the message loop.
std::uintptr_t CWnd::SetTimer(std::uintptr_t id, plat::UINT ms) {
    return plat::SetTimer(m_hWnd, id, ms, nullptr);
}
plat::BOOL CWnd::KillTimer(std::uintptr_t id) { return plat::KillTimer(m_hWnd, id); }
// Each successful call needs a matching ReleaseDC.
plat::HDC CWnd::GetDC() { return plat::GetDC(m_hWnd); }
int CWnd::ReleaseDC(plat::HDC hdc) { return plat::ReleaseDC(m_hWnd, hdc); }
plat::LONG CWnd::SetWindowLongA(int index, plat::LONG value) {
    return plat::SetWindowLongA(m_hWnd, index, value);
}
plat::LONG CWnd::GetWindowLongA(int index) const { return plat::GetWindowLongA(m_hWnd, index); }
plat::LRESULT CWnd::SendDlgItemMessageA(int id, plat::UINT msg, plat::WPARAM wParam,
                                        plat::LPARAM lParam) {
    return plat::SendDlgItemMessageA(m_hWnd, id, msg, wParam, lParam);
}
plat::BOOL CWnd::GetScrollRange(int bar, int* minimum, int* maximum) const {
    return plat::GetScrollRange(m_hWnd, bar, minimum, maximum);
}
int CWnd::SetScrollPos(int bar, int position, plat::BOOL redraw) {
    return plat::SetScrollPos(m_hWnd, bar, position, redraw);
}
plat::BOOL CWnd::SetScrollRange(int bar, int minimum, int maximum, plat::BOOL redraw) {
    return plat::SetScrollRange(m_hWnd, bar, minimum, maximum, redraw);
}
plat::BOOL CWnd::EnableScrollBar(plat::UINT bar, plat::UINT arrows) {
    return plat::EnableScrollBar(m_hWnd, bar, arrows);
}
plat::BOOL CWnd::ShowScrollBar(int bar, plat::BOOL show) {
    return plat::ShowScrollBar(m_hWnd, bar, show);
}
// The result tells whether the window was disabled before the call.
plat::BOOL CWnd::EnableWindow(plat::BOOL enable) { return plat::EnableWindow(m_hWnd, enable); }
plat::BOOL CWnd::IsWindowEnabled() const { return plat::IsWindowEnabled(m_hWnd); }
plat::BOOL CWnd::GetUpdateRect(plat::RECT* rect, plat::BOOL erase) {
    return plat::GetUpdateRect(m_hWnd, rect, erase);
}
plat::HWND CWnd::SetActiveWindow() { return plat::SetActiveWindow(m_hWnd); }
plat::BOOL CWnd::SetForegroundWindow() { return plat::SetForegroundWindow(m_hWnd); }
plat::BOOL CWnd::BringWindowToTop() { return plat::BringWindowToTop(m_hWnd); }
// Changes the real parent but not m_hParent, so GetParent keeps answering with a stored handle if
// there is one.
plat::HWND CWnd::SetParent(plat::HWND parent) { return plat::SetParent(m_hWnd, parent); }
void CWnd::DragAcceptFiles(plat::BOOL accept) { plat::DragAcceptFiles(m_hWnd, accept); }
// After success the system owns the region, and the caller must no longer change or delete it.
int CWnd::SetWindowRgn(plat::HRGN region, plat::BOOL redraw) {
    return plat::SetWindowRgn(m_hWnd, region, redraw);
}
// Copies the window's region into `region`, which must be an existing region.
int CWnd::GetWindowRgn(plat::HRGN region) const { return plat::GetWindowRgn(m_hWnd, region); }
plat::BOOL CWnd::CreateCaret(int width, int height) {
    return plat::CreateCaret(m_hWnd, nullptr, width, height);
}
// Hiding adds up: the caret reappears after as many ShowCaret calls as there were HideCaret calls.
plat::BOOL CWnd::HideCaret() { return plat::HideCaret(m_hWnd); }
plat::BOOL CWnd::ShowCaret() { return plat::ShowCaret(m_hWnd); }
// An opened clipboard has to be closed again before other windows can open it.
plat::BOOL CWnd::OpenClipboard() { return plat::OpenClipboard(m_hWnd); }
plat::HMENU CWnd::GetMenu() const { return plat::GetMenu(m_hWnd); }
// This query and the ones below do not use m_hWnd; they report state that is not tied to this
// object.
plat::HWND CWnd::GetActiveWindow() { return plat::GetActiveWindow(); }
plat::HWND CWnd::GetForegroundWindow() { return plat::GetForegroundWindow(); }
plat::BOOL CWnd::SetCaretPos(int x, int y) { return plat::SetCaretPos(x, y); }
plat::HWND CWnd::GetFocus() { return plat::GetFocus(); }
plat::HWND CWnd::GetCapture() { return plat::GetCapture(); }

} // namespace Brakko
