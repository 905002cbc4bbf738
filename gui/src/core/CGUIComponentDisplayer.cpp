/*
 * Holds the top-level components and the default theme, and draws the component tree. Display
 * starts with a clip of the whole screen, and DisplayAll walks the top level: a component gets its
 * frame first and then, with the offset moved to its client corner, its contents and children
 * through DisplayComponent, DisplayChildren and DisplayChild. The walk shares one clip and one
 * offset, so DisplayAll and DisplayChildren save them on entering and restore them on leaving.
 * Without a renderer Display and DisplayBackground draw nothing.
 */
#include "gui/CGUIComponentDisplayer.h"

#include "foundation/DebugLog.h"
#include "foundation/Environment.h"
#include "frame/BAsset.h"
#include "frame/BAssetLoader.h"
#include "frame/BRenderer.h"
#include "gui/CGUIComponent.h"
#include "gui/CGUIScreen.h"
#include "gui/GUIClassRegistrar.h"
#include "gui/GUILoader.h"
#include "math3d/Viewport.h"
#include "platform/system.h"

#include <algorithm>
#include <new>

namespace {

constexpr int32_t kNoParentExtent = 500000;
constexpr uint32_t kOpaque = 0xFF000000;

// 0x00BBGGRR as the platform keeps it, made 0xFFRRGGBB.
uint32_t SystemColour(int index) {
    // Red and blue change places and the alpha is filled in: 0x00112233 becomes 0xFF332211.
    const uint32_t bgr = plat::GetSysColor(index);
    return kOpaque | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// Right and bottom edges lie outside a rectangle, so two that only touch, such as 0 to 10 and 10
// to 20, do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Rectangles that lie apart give a right edge left of the left one and so a negative size. Callers
// have to test for that or leave it to ClampClip, which makes an empty clip of it.
Rect Intersection(const Rect& a, const Rect& b) {
    Rect cut;
    cut.left = std::max(a.left, b.left);
    cut.top = std::max(a.top, b.top);
    cut.right = std::min(a.right, b.right);
    cut.bottom = std::min(a.bottom, b.bottom);
    return cut;
}

int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

Brakko::IFrameGUI& ProvideFrameGUI() { return CGUIComponentDisplayer::Instance(); }

// Only stores the provider: the manager is made when the frame first asks.
[[maybe_unused]] const bool s_ProviderStored =
    (Brakko::SetFrameGUIProvider(&ProvideFrameGUI), true);

// Set from the end of the manager's constructor to the start of its destructor, and null
// otherwise. Existing() returns it, so code can ask for the manager without making one, as
// Instance() would.
CGUIComponentDisplayer* s_pExisting = nullptr;

} // namespace

CGUIComponentDisplayer& CGUIComponentDisplayer::Instance() {
    static CGUIComponentDisplayer manager;
    return manager;
}

// 0 to 24 follow the system colours, 25 to 29 skip system index 25; then
// the non-client area, the thin border, the cursor and the hot-light text.
uint32_t CGUIComponentDisplayer::DefaultColor(uint32_t index) {
    if (index <= 24) {
        return SystemColour(static_cast<int>(index));
    }
    if (index <= 29) {
        return SystemColour(static_cast<int>(index) + 1);
    }
    if (index == 30) {
        return 0xFFFFFFFF;
    }
    if (index == 31) {
        return 0xFF000000;
    }
    return SystemColour(plat::COLOR_WINDOWTEXT);
}

CGUIComponentDisplayer* CGUIComponentDisplayer::Existing() { return s_pExisting; }

CGUIComponentDisplayer::CGUIComponentDisplayer() {
    SetDefaultColors();
    VQ::GetEnvironment()->SetService("GUI", this);
    // The manager is passed in because Instance() must not be entered again while its static
    // object is still being constructed.
    GUIClassRegistrar::RegisterAll(*this);
    s_pExisting = this;
}

// Components still in the tree go here, while the manager is whole; they
// raise OE_DESTROYED to whoever still listens.
CGUIComponentDisplayer::~CGUIComponentDisplayer() {
    // Cleared first, so code that runs while the children are destroyed gets null from Existing().
    s_pExisting = nullptr;
    VQ::GetEnvironment()->RemoveService("GUI");
    m_Background.Release();
    DestroyChildren();
}

void CGUIComponentDisplayer::SetDefaultColors() {
    for (uint32_t i = 0; i < CComponent::kColorCount; ++i) {
        m_Colors[i] = DefaultColor(i);
    }
}

// The state a test can leave behind; the input stays with the "Input"
// service and the classes with their registration.
void CGUIComponentDisplayer::ResetToMade() {
    // The components go first, while the renderer and the other pointers are still set. Focus,
    // capture and the like are cleared afterwards, since they may point at components that are now
    // gone.
    DestroyChildren();
    m_pFocus = nullptr;
    m_pCapture = nullptr;
    m_pModal = nullptr;
    m_pHovered = nullptr;
    m_pDragged = nullptr;
    m_LastButtons = 0;
    m_bInputDisabled = false;
    // Made again: a released background keeps its renderer and image name,
    // and would not load that image again.
    m_Background.~BHugeTexture();
    new (&m_Background) Brakko::BHugeTexture(nullptr, nullptr);
    m_pFramework = nullptr;
    m_pRenderer = nullptr;
    m_pDefaultFont = nullptr;
    SetDefaultColors();
    m_Sections.clear();
    m_CustomSections.clear();
    m_ClipStack.clear();
    m_OffsetStack.clear();
    m_ClipRect = Rect();
    m_Offset = Point();
    m_bNothingVisible = false;
    m_PageRect = Rect();
    m_ClientRect = Rect();
    m_CreationHooks.clear();
    m_Elapsed = 0.0f;
}

// Worked out in 64 bits so that x + width cannot wrap. What lies left of or above the screen is
// cut off the size: x -10 with width 50 becomes x 0 with width 40. On the far side, x 780 with
// width 50 keeps 20 on a screen 800 wide. Without a renderer the screen counts as 0 by 0 and
// nothing is visible.
void CGUIComponentDisplayer::ClampClip(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int64_t screenWidth = m_pRenderer != nullptr ? m_pRenderer->Width() : 0;
    const int64_t screenHeight = m_pRenderer != nullptr ? m_pRenderer->Height() : 0;
    int64_t cx = x;
    int64_t cy = y;
    int64_t cw = width;
    int64_t ch = height;
    if (cx < 0) {
        cw += cx;
        cx = 0;
    }
    if (cy < 0) {
        ch += cy;
        cy = 0;
    }
    if (cx + cw > screenWidth) {
        cw = screenWidth - cx;
    }
    if (cy + ch >= screenHeight) {
        ch = screenHeight - cy;
    }
    // On a screen 800 wide, x 900 has had its width made -100 by now; here it becomes an empty
    // clip at 800.
    if (cx > screenWidth) {
        cx = screenWidth;
        cw = 0;
    }
    if (cy > screenHeight) {
        cy = screenHeight;
        ch = 0;
    }
    cw = std::max<int64_t>(cw, 0);
    ch = std::max<int64_t>(ch, 0);
    m_bNothingVisible = cw == 0 || ch == 0;
    m_ClipRect = Rect(Clamp32(cx), Clamp32(cy), Clamp32(cw), Clamp32(ch));
}

// An empty clip leaves the renderer's old viewport in place, so whoever draws next has to test
// m_bNothingVisible first. The viewport is read before it is written so that its other fields keep
// their values.
void CGUIComponentDisplayer::SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    ClampClip(x, y, width, height);
    if (!m_bNothingVisible && m_pRenderer != nullptr) {
        Viewport viewport;
        m_pRenderer->GetViewport(viewport);
        viewport.x = static_cast<uint32_t>(m_ClipRect.left);
        viewport.y = static_cast<uint32_t>(m_ClipRect.top);
        viewport.width = static_cast<uint32_t>(m_ClipRect.Width());
        viewport.height = static_cast<uint32_t>(m_ClipRect.Height());
        m_pRenderer->SetViewport(viewport);
    }
}

void CGUIComponentDisplayer::SetOffset(int32_t x, int32_t y) { m_Offset = Point(x, y); }

void CGUIComponentDisplayer::PushClipState() {
    PushClip(m_ClipRect.left, m_ClipRect.top, m_ClipRect.Width(), m_ClipRect.Height(), m_Offset.x,
             m_Offset.y);
}

void CGUIComponentDisplayer::Display() {
    if (m_pRenderer == nullptr) {
        return;
    }
    DeliveryScope delivery(*this);
    m_pRenderer->SetState(0, 1, 0);
    m_pRenderer->SetRenderMode(1);
    // The walk below sets the viewport; the frame's start sets only the clip.
    ClampClip(0, 0, m_pRenderer->Width(), m_pRenderer->Height());
    DisplayAll();
}

void CGUIComponentDisplayer::DrawFrameClipped(CComponent* component, const Rect& clip,
                                              const Point& at) {
    SetClipRect(clip.left, clip.top, clip.Width(), clip.Height());
    SetOffset(at.x, at.y);
    if (!m_bNothingVisible) {
        DrawFrameOf(component);
    }
}

// The client area of a component whose window lies at `at`.
Rect CGUIComponentDisplayer::ClientAreaAt(CComponent* component, const Point& at) {
    Point offset;
    Rect client;
    component->GetClientOffset(offset);
    component->GetClientRect(client);
    return Rect(at.x + offset.x, at.y + offset.y, client.Width(), client.Height());
}

void CGUIComponentDisplayer::DrawFrameOf(CComponent* component) {
    if (auto* drawn = dynamic_cast<CGUIComponent*>(component)) {
        drawn->DisplayFrame(this);
    }
}

// Each call has to be matched by RestoreClip, or the pushed state stays on the stack.
CGUIComponentDisplayer::Clip CGUIComponentDisplayer::SaveClip() {
    PushClipState();
    Clip clip;
    GetClip(clip.x, clip.y, clip.width, clip.height, clip.offsetX, clip.offsetY);
    return clip;
}

void CGUIComponentDisplayer::RestoreClip(const Clip& saved) {
    PopClip();
    SetOffset(saved.offsetX, saved.offsetY);
}

// Top-level components are updated again just before they are drawn.
void CGUIComponentDisplayer::DisplayAll() {
    const Clip saved = SaveClip();
    // The loop runs over a copy of the list, so a change to the children during Update or drawing
    // cannot upset it.
    for (CComponent* child : std::vector<CComponent*>(m_Children)) {
        child->Update(m_Elapsed);
        if (!child->IsVisible()) {
            continue;
        }
        const Point at(saved.offsetX + child->GetPosition().x,
                       saved.offsetY + child->GetPosition().y);
        DrawFrameClipped(child, Rect(at.x, at.y, child->GetWidth(), child->GetHeight()), at);
        const Rect client = ClientAreaAt(child, at);
        // The sums are made in 64 bits so that they cannot wrap. A client area wholly left of or
        // above the screen is left out: left -50 with width 40 ends at -10.
        const int64_t left = client.left;
        const int64_t top = client.top;
        const int64_t right = left + client.Width();
        const int64_t bottom = top + client.Height();
        if (right - left > 0 && bottom - top > 0 && right > 0 && bottom > 0) {
            SetClipRect(Clamp32(left), Clamp32(top), Clamp32(right - left), Clamp32(bottom - top));
            SetOffset(Clamp32(left), Clamp32(top));
            if (!m_bNothingVisible) {
                DisplayComponent(child);
            }
        }
    }
    RestoreClip(saved);
    // The flush waits until the walk is over, since the copied list holds plain pointers to the
    // components.
    FlushDeleted();
}

void CGUIComponentDisplayer::DisplayComponent(CComponent* component) {
    if (component == nullptr || !component->IsVisible()) {
        return;
    }
    if (auto* drawn = dynamic_cast<CGUIComponent*>(component)) {
        drawn->Display(this);
    }
    DisplayChildren(component);
}

void CGUIComponentDisplayer::DisplayChildren(CComponent* component) {
    if (component == nullptr) {
        return;
    }
    const Clip saved = SaveClip();
    // The test encloses the loop instead of returning early, so that RestoreClip also runs for an
    // empty clip.
    if (saved.width != 0 && saved.height != 0) {
        for (CComponent* child : std::vector<CComponent*>(component->GetChildren())) {
            child->Update(m_Elapsed);
            if (child->IsVisible()) {
                DisplayChild(child, saved.offsetX, saved.offsetY, saved.x, saved.y, saved.width,
                             saved.height);
            }
        }
    }
    RestoreClip(saved);
}

// The frame and then the client area, each cut to the clip and to the
// parent's client area; an empty cut draws nothing.
void CGUIComponentDisplayer::DisplayChild(CComponent* child, int32_t offsetX, int32_t offsetY,
                                          int32_t clipX, int32_t clipY, int32_t clipWidth,
                                          int32_t clipHeight) {
    Rect parentClient(0, 0, kNoParentExtent, kNoParentExtent);
    if (CComponent* parent = child->GetParentComponent()) {
        parent->GetClientRect(parentClient);
    }
    const Rect parentArea(offsetX, offsetY, parentClient.Width(), parentClient.Height());
    const Rect clip(clipX, clipY, clipWidth, clipHeight);
    // With the parent's client area at (100, 100) and 200 by 100 in size, a child at (150, 80) of
    // 100 by 50 has its frame from (250, 180) to (350, 230). A clip as large as the parent's area
    // cuts that to 50 by 20. The offset stays at the uncut corner, so what is drawn keeps its
    // place when only part of it shows.
    const Point at(offsetX + child->GetPosition().x, offsetY + child->GetPosition().y);
    const Rect frame(at.x, at.y, child->GetWidth(), child->GetHeight());
    if (Overlaps(frame, clip) && frame.right > offsetX && frame.bottom > offsetY &&
        frame.left < parentArea.right && frame.top < parentArea.bottom) {
        DrawFrameClipped(child, Intersection(Intersection(frame, clip), parentArea), at);
    }
    const Rect clientArea = ClientAreaAt(child, at);
    const Point clientAt = clientArea.TopLeft();
    if (!Overlaps(clientArea, clip) || !Overlaps(clientArea, parentArea)) {
        return;
    }
    const Rect cut = Intersection(Intersection(clientArea, clip), parentArea);
    // Meeting both the clip and the parent's area is not enough, since those two may lie apart: a
    // client area from 0 to 100 with a clip up to 20 and a parent's area from 50 leaves a width of
    // -30.
    if (cut.Width() <= 0 || cut.Height() <= 0) {
        return;
    }
    SetClipRect(cut.left, cut.top, cut.Width(), cut.Height());
    SetOffset(clientAt.x, clientAt.y);
    if (!m_bNothingVisible) {
        DisplayComponent(child);
    }
}

void CGUIComponentDisplayer::SetSection(uint32_t index, const TextureSection& section) {
    if (index >= kMaxSections) {
        return;
    }
    // Index 5 in an empty table makes six entries, with 0 to 4 as default sections. Components
    // copy the table when they are made, so those already there do not see the change.
    if (m_Sections.size() <= index) {
        m_Sections.resize(index + 1, TextureSection());
    }
    m_Sections[index] = section;
}

void CGUIComponentDisplayer::SetCustomSection(int32_t key, const TextureSection& section) {
    m_CustomSections.insert_or_assign(key, section);
}

// The background leaves a producer that goes away.
void CGUIComponentDisplayer::SetFramework(
    VQ::IEventProducer<VQ::Gamebase::tBFrameEvent>* framework) {
    if (m_pFramework != nullptr && m_Background.Producer() == m_pFramework) {
        m_Background.Attach(m_Background.Renderer(), nullptr);
    }
    m_pFramework = framework;
}

void CGUIComponentDisplayer::ReleaseBackground() { m_Background.Release(); }

void CGUIComponentDisplayer::DeleteAllComponents() { DeleteChildren(false); }

VQ::IEventProducer<COutputEvent>& CGUIComponentDisplayer::OutputEvents() { return *this; }

void CGUIComponentDisplayer::SetDefaultFont(Brakko::BFont* font) {
    CAbstractComponentDisplayer::SetDefaultFont(font);
}

std::unique_ptr<Brakko::IGUIDocumentLoader> CGUIComponentDisplayer::CreateDocumentLoader() {
    return std::make_unique<GUI::Loader>();
}

void CGUIComponentDisplayer::DisplayBackground() {
    if (m_Children.empty() || m_pRenderer == nullptr || m_Children.front()->GetName() != "Screen") {
        return;
    }
    const auto* screen = dynamic_cast<const CGUIScreen*>(m_Children.front());
    if (screen == nullptr || screen->GetImageName().empty()) {
        return;
    }
    // The asset is looked up only while there are no tiles, so a lookup that fails is tried and
    // logged again at the next call.
    if (m_Background.Tiles().empty()) {
        LoadBackground(screen->GetImageName());
    }
    m_Background.Draw(m_pRenderer, 0, 0, 0xFFFFFFFF);
}

// The picture is loaded again only under another file name.
void CGUIComponentDisplayer::LoadBackground(const std::string& image) {
    Brakko::Asset::IAssetLoader* loader = FindAssetLoader();
    Brakko::Asset::BAsset* asset =
        loader != nullptr ? loader->HandleByName(Brakko::Asset::kImage, image.c_str()) : nullptr;
    // The value is the address of the picture's file name. No loader, no asset and a zero value
    // all end in the same log line.
    const intptr_t file = asset != nullptr ? asset->Get("Texture") : 0;
    if (file == 0) {
        LogToViewer("CGUIComponentDisplayer::DisplayBackground Image (%s) not found",
                    image.c_str());
        return;
    }
    if (m_Background.Renderer() == nullptr) {
        m_Background.Attach(m_pRenderer, m_pFramework);
    }
    const char* name = reinterpret_cast<const char*>(file);
    if (m_Background.ImageName() != name) {
        m_Background.Release();
        m_Background.Load(name, CGUIScreen::kTileSize, CGUIScreen::kTileSize);
    }
}
