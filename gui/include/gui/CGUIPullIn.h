#pragma once

// The pull-in panel: a container at one edge of the GUI root that shows
// only its 20-pixel caption strip until the mouse comes over it, then
// slides fully into view, and slides back once the mouse has left and the
// keyboard focus is not inside it. Pinned, it stays shown. It raises no
// output events of its own. The template holds the behaviour over its
// base; CGUIPullIn draws the caption strip.

#include "gui/CGUIComponent.h"
#include "math3d/vector2.h"

#include <cstdint>
#include <string>

template <class Base> class CAbstractPullIn : public Base {
public:
    // Style bits 0x3 choose the edge the panel slides in from; 0x4 pins it.
    enum Edge : uint32_t { kBottom = 0, kTop = 1, kLeft = 2, kRight = 3, kEdgeMask = 3 };
    static constexpr uint32_t kPinned = 0x4;

    CAbstractPullIn(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption,
                    int32_t id, uint32_t style);
    CAbstractPullIn(const CAbstractPullIn& other) = default;

    using Base::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& event) override;
    // The component's client area less the strip.
    void UpdateClientRect() override;
    // One step of the sliding, run for every update of the GUI.
    void Update(float elapsed) override;

    // In the panel's own coordinates; always true.
    bool GetCaptionRect(Rect& rect);
    // To the pulled-back or the fully shown place at once.
    void Retract();
    void Extend();
    bool WantsOut();

    uint32_t GetEdgeSide() const { return this->m_Style & kEdgeMask; }
    bool IsPinned() const { return (this->m_Style & kPinned) != 0; }
    int32_t GetStripSize() const { return m_StripSize; }
    float GetProgress() const { return m_Progress; }

protected:
    int32_t m_StripSize = 20;
    float m_SpeedIn = 200.0f;
    float m_SpeedOut = 800.0f;
    float m_Progress = 0.0f;
    vector2 m_SlidePosition;

private:
    // The places along the sliding axis: pulled back and fully shown.
    struct Places {
        int64_t back;
        int64_t shown;
    };

    bool SlidesVertically() const;
    Places PlacesIn(const Rect& root) const;
    Point PositionInRoot();
    void MoveTo(bool shown);
    bool IsMouseOutsideRoot(const Rect& root);
    // The new coordinate along the axis; the panel has not reached its
    // target place yet.
    float SlideEdge(float step, bool out, const Places& places, float direction);
    float SlideAlong(float step, bool out, float target, float direction);
};

extern template class CAbstractPullIn<CGUIComponent>;

class CGUIPullIn : public CAbstractPullIn<CGUIComponent> {
public:
    CGUIPullIn(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption,
               uint32_t style, int32_t id);
    CGUIPullIn(const CGUIPullIn& other) = default;

    VQ::ICloneAble* Clone() const override;
    // The children draw themselves.
    void DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) override;
    // The strip in the caption colours with the caption centred, then the
    // component's background and edge.
    void DisplayFrameOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) override;
};
