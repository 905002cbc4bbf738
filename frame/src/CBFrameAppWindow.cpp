/*
 * Handles the main window's messages and turns them into frame events, drawing and cursor changes.
 * StaticWindowProc ties the window to the frame object at creation, then passes messages straight
 * to WindowProc or through the subclass chain. A resize or a finished console line goes out as a
 * frame event, and OnFrameEvent picks up those that concern the frame itself. Painting and the
 * console use the renderer when there is one and GDI otherwise. A custom cursor is drawn into the
 * scene, so the system cursor is switched off while one is set.
 */
#include "frame/CBFrameApp.h"

#include "foundation/Environment.h"
#include "grafik/ImageData.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/queue.h"
#include "platform/system.h"
#include "platform/window.h"

#include <functional>
#include <string>

namespace Brakko {

namespace {

using VQ::Gamebase::tBFrameEvent;

constexpr uint32_t kConsoleColour = 0xFFFFFFFF;
constexpr int kConsoleLeft = 4;
constexpr int kConsoleLineHeight = 14;
constexpr int kConsoleInputTop = 465;

// Newest line lowest, 30 pixels above the client bottom, each older one a
// line higher, until the next would start above -14.
void ForEachVisibleLine(const std::list<std::string>& lines, int clientBottom,
                        const std::function<void(int y, const std::string& line)>& draw) {
    // With a client bottom of 480 the lines start at 450, 436, 422 and so on down to -12, at most
    // 34 of them. The last one is partly cut off by the top edge.
    int y = clientBottom - 30;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        draw(y, *line);
        y -= kConsoleLineHeight;
        if (y < -kConsoleLineHeight) {
            return;
        }
    }
}

} // namespace

// The frame pointer is static, so this procedure serves one frame at a time. Messages that arrive
// before WM_NCCREATE find no frame and get the default handling.
plat::LRESULT CBFrameApp::StaticWindowProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                                           plat::LPARAM lParam) {
    if (message == plat::WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const plat::CREATESTRUCTA*>(lParam);
        s_pFrame = static_cast<CBFrameApp*>(creation->lpCreateParams);
        if (s_pFrame != nullptr) {
            // Set here because WM_CREATE arrives before the creating call returns, and WindowProc
            // already needs the handle then.
            s_pFrame->m_hWnd = hwnd;
        }
    }
    if (s_pFrame == nullptr) {
        return plat::DefWindowProcA(hwnd, message, wParam, lParam);
    }
    if (s_pFrame->m_SubclassManager.IsEmpty()) {
        return s_pFrame->WindowProc(message, wParam, lParam);
    }
    return s_pFrame->m_SubclassManager.WindowProc(hwnd, message, wParam, lParam);
}

// Has the signature the subclass manager uses to invoke its handlers. The handle is dropped
// because WindowProc works on m_hWnd.
plat::LRESULT CBFrameApp::MainAppHandler(plat::HWND /*hwnd*/, plat::UINT message,
                                         plat::WPARAM wParam, plat::LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
}

// Cases that break still reach DefWindowProcA at the end; those that return keep the message from
// it.
plat::LRESULT CBFrameApp::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    switch (message) {
    case plat::WM_CREATE: {
        plat::RECT outer;
        plat::GetWindowRect(m_hWnd, &outer);
        // Centres the window on the primary screen: 800 pixels wide on a 1920 pixel screen gives x
        // = 560. SWP_NOSIZE makes the two zero sizes below count for nothing.
        const int x = (plat::GetSystemMetrics(plat::SM_CXSCREEN) - (outer.right - outer.left)) / 2;
        const int y = (plat::GetSystemMetrics(plat::SM_CYSCREEN) - (outer.bottom - outer.top)) / 2;
        plat::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, plat::SWP_NOSIZE | plat::SWP_NOZORDER);
        break;
    }
    case plat::WM_DESTROY:
        ExitInstance();
        // The cast picks the listener base for this event type, so that the pointer handed over is
        // that of the right base object.
        FrameEvents().RemoveListener(static_cast<VQ::EventListener<tBFrameEvent>*>(this));
        plat::PostQuitMessage(0);
        return 0;
    case plat::WM_SIZE:
    case plat::WM_EXITSIZEMOVE:
        OnResized();
        break;
    case plat::WM_ACTIVATE:
        m_bActive = plat::LOWORD(wParam) != 0;
        // The clip area belongs to the whole desktop, so it is given back when the window loses
        // activation and set again when it returns.
        if (m_CursorClip.right != m_CursorClip.left || m_CursorClip.bottom != m_CursorClip.top) {
            if (m_bActive) {
                ApplyCursorClipAtOrigin();
            } else {
                plat::ClipCursor(nullptr);
            }
        }
        break;
    case plat::WM_PAINT:
        OnPaint();
        // The plain black paint has finished the job with BeginPaint and EndPaint, so default
        // painting is not needed.
        if (m_pRenderer == nullptr && !m_bConsoleOpen) {
            return 0;
        }
        break;
    case plat::WM_CLOSE:
        // Returning 0 keeps DefWindowProcA from destroying the window itself; closing goes through
        // ShutDown.
        ShutDown(0);
        return 0;
    case plat::WM_ERASEBKGND:
        if (m_pRenderer != nullptr) {
            // Claims the background as erased, so Windows does not paint it over between the
            // renderer's frames.
            return 1;
        }
        break;
    case plat::WM_SETCURSOR:
        // The low word of lParam is the hit-test code. Borders and caption fall through to the
        // default, which shows their resize and arrow cursors.
        if (plat::LOWORD(static_cast<plat::WPARAM>(lParam)) == plat::HTCLIENT) {
            plat::SetCursor(!m_bSystemCursorVisible || m_bCustomCursor ? nullptr : m_hCursor);
            return 1;
        }
        break;
    case plat::WM_COPYDATA:
        return OnCopyData(reinterpret_cast<const plat::COPYDATASTRUCT*>(lParam));
    case plat::WM_GETICON:
        return 0;
    case plat::WM_KEYDOWN:
        if (wParam == plat::VK_F11) {
            ToggleConsole();
        }
        // Without a renderer nothing draws continuously, so a key press asks for a repaint. This
        // also clears the console from the window after F11 has closed it.
        if (m_pRenderer == nullptr) {
            plat::InvalidateRect(m_hWnd, nullptr, plat::TRUE);
        }
        break;
    case plat::WM_CHAR:
        if (m_bConsoleOpen) {
            OnChar(wParam);
        }
        break;
    case plat::WM_SYSCHAR:
        // Alt+Enter. The client origin can move with the mode, so the cursor clip is set again
        // after the switch.
        if (wParam == 13 && m_pRenderer != nullptr) {
            ToggleFullscreen();
            ApplyCursorClipAtOrigin();
            return 0;
        }
        break;
    default:
        break;
    }
    return plat::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// The sender counts the terminating zero; the text ends there at the
// latest. "[set]name=value" sets a global setting.
plat::LRESULT CBFrameApp::OnCopyData(const plat::COPYDATASTRUCT* data) {
    // The size check also keeps the subtraction below from wrapping round at zero.
    if (data == nullptr || data->lpData == nullptr || data->cbData == 0) {
        return 1;
    }
    std::string text(static_cast<const char*>(data->lpData), data->cbData - 1);
    text = text.substr(0, text.find('\0'));
    static const std::string kPrefix = "[set]";
    // The search starts behind the prefix, and the first equals sign splits the text:
    // "[set]path=a=b" sets "path" to "a=b".
    const size_t equals = text.find('=', kPrefix.size());
    if (text.compare(0, kPrefix.size(), kPrefix) != 0 || equals == std::string::npos) {
        return 1;
    }
    SetString(text.substr(kPrefix.size(), equals - kPrefix.size()), text.substr(equals + 1));
    plat::InvalidateRect(m_hWnd, nullptr, plat::FALSE);
    return 1;
}

// Enter sends the line as an event and empties the input, backspace takes off the last character,
// and other codes below 32 are dropped. The renderer draws the new input with its next scene;
// without one a repaint has to be requested.
void CBFrameApp::OnChar(plat::WPARAM code) {
    if (code == 13) {
        SendFrameEvent(tBFrameEvent::kConsoleLine, m_ConsoleInput);
        m_ConsoleInput.clear();
    } else if (code == 8) {
        if (!m_ConsoleInput.empty()) {
            m_ConsoleInput.pop_back();
        }
    } else if (code >= 32) {
        m_ConsoleInput.push_back(static_cast<char>(code & 0xFF));
    }
    if (m_pRenderer == nullptr) {
        plat::InvalidateRect(m_hWnd, nullptr, plat::TRUE);
    }
}

// The renderer was reset: its font is made again when next needed.
void CBFrameApp::OnResized() {
    if (m_pRenderer == nullptr) {
        return;
    }
    m_pRenderer->Reset();
    m_pConsoleFont = nullptr;
    // Width and height are read after the reset, so listeners get the size the renderer has now.
    SendRenderFrameEvent(1, Point(m_pRenderer->Width(), m_pRenderer->Height()));
    SendFrameEvent(tBFrameEvent::kSizeChanged);
}

void CBFrameApp::OnPaint() {
    if (m_pRenderer != nullptr) {
        // When the scene can't begin, the frame is skipped but the window is still validated.
        // Otherwise Windows would send WM_PAINT again and again.
        if (m_pRenderer->BeginScene()) {
            DrawScene();
        }
        plat::ValidateRect(m_hWnd, nullptr);
    } else if (m_bConsoleOpen) {
        DrawConsoleWithGdi();
        // The console is drawn through GetDC, which, unlike BeginPaint, leaves the update region
        // in place.
        plat::ValidateRect(m_hWnd, nullptr);
    } else {
        plat::PAINTSTRUCT paint;
        const plat::HDC dc = plat::BeginPaint(m_hWnd, &paint);
        plat::RECT client;
        plat::GetClientRect(m_hWnd, &client);
        plat::FillRect(dc, &client,
                       static_cast<plat::HBRUSH>(plat::GetStockObject(plat::BLACK_BRUSH)));
        plat::EndPaint(m_hWnd, &paint);
    }
}

// Brings m_bWindowed in line with the renderer after a change of renderer or size, and passes
// console lines on to OnConsoleLine.
bool CBFrameApp::OnFrameEvent(const tBFrameEvent& event) {
    switch (event.type) {
    case tBFrameEvent::kRendererSet:
        if (m_pRenderer != nullptr) {
            m_bWindowed = m_pRenderer->IsWindowed();
        }
        // Done without a renderer too, so that the GDI picture replaces what was on the window.
        plat::InvalidateRect(m_hWnd, nullptr, plat::TRUE);
        if (m_pRenderer != nullptr) {
            SendRenderFrameEvent(1, Point(m_pRenderer->Width(), m_pRenderer->Height()));
        }
        break;
    case tBFrameEvent::kSizeChanged:
        if (m_pRenderer != nullptr) {
            m_bWindowed = m_pRenderer->IsWindowed();
        }
        SendRenderFrameEvent(3, Point(0, 0));
        break;
    case tBFrameEvent::kConsoleLine:
        OnConsoleLine(event.text);
        break;
    default:
        break;
    }
    return false;
}

// The first rule that matches wins.
void CBFrameApp::OnConsoleLine(const std::string& line) {
    static const std::string kSwitchRenderer = "SwitchRenderer ";
    if (line == "quit") {
        ShutDown(0);
        return;
    }
    const size_t equals = line.find('=');
    // An equals sign decides before the renderer command does, so "SwitchRenderer a=b" is taken as
    // a setting. A line that starts with the sign has no name and is ignored.
    if (equals != std::string::npos) {
        if (equals > 0) {
            const std::string name = line.substr(0, equals);
            const std::string value = line.substr(equals + 1);
            SetString(name, value);
            Print("%s set to %s", name.c_str(), value.c_str());
        }
        return;
    }
    if (line.compare(0, kSwitchRenderer.size(), kSwitchRenderer) == 0) {
        SetRenderer(line.substr(kSwitchRenderer.size()).c_str());
        return;
    }
    // Matches "set" anywhere in the line and prints the entries one per line.
    if (line.find("set") != std::string::npos) {
        for (const auto& [name, value] : Entries()) {
            Print("%s=%s", name.c_str(), value.c_str());
        }
    }
}

// While the console is open the input plug-in gives the devices back, so
// the game's polls see no keys; the same object takes them again after.
void CBFrameApp::ToggleConsole() {
    m_bConsoleOpen = !m_bConsoleOpen;
    if (m_bConsoleOpen) {
        if (m_pInput != nullptr) {
            m_pInput->Release();
        }
        if (m_pRenderer == nullptr) {
            plat::InvalidateRect(m_hWnd, nullptr, plat::TRUE);
        }
    } else if (m_pInput != nullptr) {
        m_pInput->Init(VQ::GetEnvironment(), m_hWnd);
    }
}

// The first call only makes the font.
void CBFrameApp::DrawConsole() {
    if (m_pRenderer == nullptr) {
        DrawConsoleWithGdi();
        return;
    }
    if (m_pConsoleFont == nullptr) {
        GetConsoleFont();
        return;
    }
    m_pRenderer->SetRenderMode(3);
    // The history hangs from the client bottom while the input line has a fixed top. In a client
    // area 480 high the newest line starts at 450 and the input at 465, so they don't overlap.
    plat::RECT client;
    plat::GetClientRect(m_hWnd, &client);
    ForEachVisibleLine(Lines(), client.bottom, [this](int y, const std::string& line) {
        m_pRenderer->DrawText(m_pConsoleFont, kConsoleLeft, y, line.c_str(), kConsoleColour, 0.0f);
    });
    const std::string input = m_ConsoleInput + "_";
    m_pRenderer->DrawText(m_pConsoleFont, kConsoleLeft, kConsoleInputTop, input.c_str(),
                          kConsoleColour, 0.0f);
}

// Gives the same layout as the renderer's console. The background is filled first because the text
// is drawn transparently and would otherwise pile up on older text.
void CBFrameApp::DrawConsoleWithGdi() {
    const plat::HDC dc = plat::GetDC(m_hWnd);
    plat::RECT client;
    plat::GetClientRect(m_hWnd, &client);
    plat::FillRect(dc, &client, static_cast<plat::HBRUSH>(plat::GetStockObject(plat::BLACK_BRUSH)));
    // Brush and font are stock objects, so neither is deleted here; the device context does have
    // to be released.
    plat::SelectObject(dc, plat::GetStockObject(plat::DEFAULT_GUI_FONT));
    plat::SetTextColor(dc, plat::RGB(255, 255, 255));
    plat::SetBkMode(dc, plat::TRANSPARENT);
    const auto drawLine = [dc, &client](int y, const std::string& text) {
        plat::RECT band{kConsoleLeft, y, client.right, y + kConsoleLineHeight};
        plat::DrawTextA(dc, text.c_str(), -1, &band, plat::DT_LEFT | plat::DT_SINGLELINE);
    };
    ForEachVisibleLine(Lines(), client.bottom, drawLine);
    drawLine(kConsoleInputTop, m_ConsoleInput + "_");
    plat::ReleaseDC(m_hWnd, dc);
}

// Makes the font on first use and keeps it until OnResized clears the pointer. The result is null
// without a renderer and a font made earlier, so callers check it.
BFont* CBFrameApp::GetConsoleFont() {
    if (m_pConsoleFont == nullptr && m_pRenderer != nullptr) {
        m_pConsoleFont = m_pRenderer->CreateFont();
    }
    return m_pConsoleFont;
}

void CBFrameApp::DrawConsoleText(int x, int y, const char* text, uint32_t colour) {
    BFont* const font = GetConsoleFont();
    if (font != nullptr) {
        m_pRenderer->DrawText(font, x, y, text, colour, 0.0f);
    }
}

// Draws only while a custom cursor is set and the cursor is visible. The hot spot is the point of
// the picture that lies on the mouse: mouse (100, 80) and hot spot (4, 2) put the corner at (96,
// 78).
void CBFrameApp::DrawMouseCursor(const Point& mouse) {
    if (!m_bCustomCursor || !m_bSystemCursorVisible || m_pRenderer == nullptr) {
        return;
    }
    const Point position = mouse - m_HotSpot;
    if (m_CursorSection.texture != nullptr &&
        VQ::Graphic::ImageData::FormatHasAlpha(m_CursorSection.texture->format)) {
        m_pRenderer->SetRenderMode(3);
    }
    m_pRenderer->DrawSection(position.x, position.y, m_CursorSection, m_CursorColour, -1, -1, -1,
                             0.0f);
}

void CBFrameApp::SetMouseCursor(const TextureSection& section, const Point& hotSpot,
                                uint32_t colour) {
    m_CursorSection = section;
    m_HotSpot = hotSpot;
    m_CursorColour = colour;
    // A section with no width or no height ends the custom cursor and brings back the arrow.
    m_bCustomCursor = section.width != 0 && section.height != 0;
    UpdateCursor(m_bCustomCursor ? nullptr : m_hArrowCursor);
}

void CBFrameApp::UpdateCursor(plat::HCURSOR cursor) {
    m_hCursor = cursor;
    plat::POINT position{0, 0};
    plat::GetCursorPos(&position);
    // Windows asks for a cursor when the mouse moves, so a change is shown at once here if the
    // pointer is over the client area. The hit test takes screen coordinates, which is what
    // GetCursorPos gives.
    const plat::LRESULT part =
        plat::SendMessageA(m_hWnd, plat::WM_NCHITTEST, 0, plat::MAKELPARAM(position.x, position.y));
    if (part == plat::HTCLIENT) {
        plat::SetCursor(m_bCustomCursor ? nullptr : cursor);
    }
}

void CBFrameApp::SetCursorVisible(bool visible) {
    if (visible == m_bSystemCursorVisible) {
        return;
    }
    m_bSystemCursorVisible = visible;
    plat::SetCursor(visible && !m_bCustomCursor ? m_hArrowCursor : nullptr);
}

// Takes client coordinates. With the client origin at (100, 50) on screen, {0, 0, 640, 480}
// becomes {100, 50, 740, 530}. A rectangle without width or height frees the cursor; it is stored
// as well, so activation has nothing to restore.
void CBFrameApp::SetCursorClip(const plat::RECT& clip) {
    m_CursorClip = clip;
    if (clip.right == clip.left || clip.bottom == clip.top) {
        plat::ClipCursor(nullptr);
        return;
    }
    plat::POINT origin{0, 0};
    plat::ClientToScreen(m_hWnd, &origin);
    const plat::RECT onScreen{clip.left + origin.x, clip.top + origin.y, clip.right + origin.x,
                              clip.bottom + origin.y};
    plat::ClipCursor(&onScreen);
}

// A stored clip of non-zero size is applied again at the client origin.
void CBFrameApp::ApplyCursorClipAtOrigin() {
    const plat::LONG width = m_CursorClip.right - m_CursorClip.left;
    const plat::LONG height = m_CursorClip.bottom - m_CursorClip.top;
    if (width != 0 && height != 0) {
        // SetCursorClip stores what it is given, so {10, 20, 110, 70} is kept as {0, 0, 100, 50}
        // from here on.
        SetCursorClip(plat::RECT{0, 0, width, height});
    }
}

// Needs a renderer, which is not checked here. A rectangle of zero width is passed as null.
void CBFrameApp::PresentFrame() {
    m_pRenderer->Present(m_PresentSource.Width() != 0 ? &m_PresentSource : nullptr,
                         m_PresentDestination.Width() != 0 ? &m_PresentDestination : nullptr);
}

// The first event goes out before it is known whether the switch succeeds, so listeners can't
// count on the second one following.
void CBFrameApp::ToggleFullscreen() {
    SendFrameEvent(tBFrameEvent::kBeforeModeSwitch);
    if (m_pRenderer != nullptr && m_pRenderer->ToggleFullscreen()) {
        SendFrameEvent(tBFrameEvent::kAfterModeSwitch);
    }
}

void CBFrameApp::ResizeClient(int width, int height) {
    if (m_pRenderer == nullptr) {
        return;
    }
    if (m_pRenderer->IsWindowed()) {
        ToggleFullscreen();
        m_pRenderer->Release();
        plat::MoveWindow(m_hWnd, 0, 0, width, height, plat::TRUE);
        m_pRenderer->Init(width, height, 16, m_hWnd, 0, VQ::GetEnvironment());
        ToggleFullscreen();
        return;
    }
    plat::RECT outer{0, 0, width, height};
    // Grows the wanted client area by the borders, the caption and, if there is one, the menu.
    // Left and top become negative, so the outer size is the difference of the edges and not right
    // and bottom alone.
    plat::AdjustWindowRectEx(
        &outer, static_cast<plat::DWORD>(plat::GetWindowLongA(m_hWnd, plat::GWL_STYLE)),
        m_hMenu != nullptr,
        static_cast<plat::DWORD>(plat::GetWindowLongA(m_hWnd, plat::GWL_EXSTYLE)));
    plat::MoveWindow(m_hWnd, (plat::GetSystemMetrics(plat::SM_CXSCREEN) - width) / 2,
                     (plat::GetSystemMetrics(plat::SM_CYSCREEN) - height) / 2,
                     outer.right - outer.left, outer.bottom - outer.top, plat::TRUE);
}

} // namespace Brakko
