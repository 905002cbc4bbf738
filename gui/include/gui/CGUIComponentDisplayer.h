#pragma once

// The GUI manager: the one CAbstractComponentDisplayer of the program, made
// on the first Instance call (the frame's constructor) and destroyed at
// exit, after the frame. It clips against the renderer's screen, holds the
// theme's sections and the background picture, draws the whole tree each
// frame over the game states, and is the frame's IFrameGUI.

#include "frame/BHugeTexture.h"
#include "frame/IFrameGUI.h"
#include "gui/CAbstractComponentDisplayer.h"
#include "math3d/TextureSection.h"

#include <map>
#include <memory>
#include <vector>

namespace Brakko {
class BRenderer;
}

namespace GUI::test {
void ResetManager();
}

class CGUIComponentDisplayer : public CAbstractComponentDisplayer, public Brakko::IFrameGUI {
public:
    static constexpr uint32_t kMaxSections = 50;

    static CGUIComponentDisplayer& Instance();
    // The manager when it has been made, without making it.
    static CGUIComponentDisplayer* Existing();
    // The colour the platform's system colours give an index of the table.
    static uint32_t DefaultColor(uint32_t index);

    CGUIComponentDisplayer(const CGUIComponentDisplayer&) = delete;
    CGUIComponentDisplayer& operator=(const CGUIComponentDisplayer&) = delete;
    ~CGUIComponentDisplayer() override;

    // Clamped to the screen; the viewport follows when something is visible.
    void SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void SetOffset(int32_t x, int32_t y) override;
    void PushClipState() override;

    // The whole tree, each part clipped to its parent; nothing without a
    // renderer.
    void Display();
    // The first top-level screen's picture as the full-screen background,
    // loaded once in tiles through the "AssetLoader"; nothing without a
    // renderer or such a screen.
    void DisplayBackground();
    virtual void DisplayComponent(CComponent* component);
    virtual void DisplayChildren(CComponent* component);
    virtual void DisplayChild(CComponent* child, int32_t offsetX, int32_t offsetY, int32_t clipX,
                              int32_t clipY, int32_t clipWidth, int32_t clipHeight);

    void SetRenderer(Brakko::BRenderer* renderer) { m_pRenderer = renderer; }
    Brakko::BRenderer* GetRenderer() const { return m_pRenderer; }
    Point GetOffset() const { return m_Offset; }
    const Rect& GetClipRectangle() const { return m_ClipRect; }
    bool IsNothingVisible() const { return m_bNothingVisible; }

    // Indices of 50 and above are ignored; the list grows with empty ones.
    void SetSection(uint32_t index, const TextureSection& section) override;
    void SetCustomSection(int32_t key, const TextureSection& section);
    const std::vector<TextureSection>& GetSections() const { return m_Sections; }
    const std::map<int32_t, TextureSection>& GetCustomSections() const { return m_CustomSections; }
    Brakko::BHugeTexture& GetBackground() { return m_Background; }
    VQ::IEventProducer<VQ::Gamebase::tBFrameEvent>* GetFramework() const { return m_pFramework; }

    void SetFramework(VQ::IEventProducer<VQ::Gamebase::tBFrameEvent>* framework) override;
    void ReleaseBackground() override;
    void DeleteAllComponents() override;
    VQ::IEventProducer<COutputEvent>& OutputEvents() override;
    void SetDefaultFont(Brakko::BFont* font) override;
    std::unique_ptr<Brakko::IGUIDocumentLoader> CreateDocumentLoader() override;

private:
    // The clip and offset in force, pushed for the walk below them.
    struct Clip {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t offsetX = 0;
        int32_t offsetY = 0;
    };

    CGUIComponentDisplayer();
    friend void GUI::test::ResetManager();
    void ResetToMade();
    void SetDefaultColors();

    // The clip rectangle cut to the screen, the viewport left alone.
    void ClampClip(int32_t x, int32_t y, int32_t width, int32_t height);
    Clip SaveClip();
    void RestoreClip(const Clip& saved);

    void LoadBackground(const std::string& image);
    void DisplayAll();
    void DrawFrameOf(CComponent* component);
    // Under that clip, with the window at `at`.
    void DrawFrameClipped(CComponent* component, const Rect& clip, const Point& at);
    static Rect ClientAreaAt(CComponent* component, const Point& at);

    Rect m_ClipRect;
    std::vector<TextureSection> m_Sections;
    std::map<int32_t, TextureSection> m_CustomSections;
    Point m_Offset;
    Brakko::BRenderer* m_pRenderer = nullptr;
    Brakko::BHugeTexture m_Background{nullptr, nullptr};
    VQ::IEventProducer<VQ::Gamebase::tBFrameEvent>* m_pFramework = nullptr;
};
