#pragma once

// The root of the GUI tree and the GUI's service "GUI": the theme defaults
// new components copy, the clip and offset stacks of the drawing walk, the
// keyboard focus, and the input plug-in's events turned into component
// events. As the root it is the producer whose listeners receive every
// output event raised in the tree. Every delivery it makes (input, update,
// drawing) defers the flushes asked for until it ends.

#include "foundation/CCloneFactory.h"
#include "foundation/EventListener.h"
#include "foundation/InputEvent.h"
#include "foundation/RenderFrameEvent.h"
#include "foundation/Service.h"
#include "gui/CComponent.h"

#include <array>
#include <string>
#include <vector>

namespace Brakko {
class BInput;
namespace Asset {
class IAssetLoader;
}
} // namespace Brakko

class CAbstractComponentDisplayer : public CComponentContainer,
                                    public VQ::CCloneFactory,
                                    public VQ::EventListener<Brakko::tInputEvent>,
                                    public VQ::Service::Service,
                                    public VQ::EventListener<VQ::tRenderFrameEvent> {
public:
    // Told of each component a document builds, after its attributes are
    // read and before its children are built.
    using CreationHook = VQ::Delegate<void(VQ::Strings::XMLElement*, CComponent*)>;

    // DirectInput codes the focus moves with.
    static constexpr int32_t kTab = 15;
    static constexpr int32_t kArrowUp = 200;
    static constexpr int32_t kArrowLeft = 203;
    static constexpr int32_t kArrowRight = 205;
    static constexpr int32_t kArrowDown = 208;

    CAbstractComponentDisplayer();
    CAbstractComponentDisplayer(const CAbstractComponentDisplayer&) = delete;
    CAbstractComponentDisplayer& operator=(const CAbstractComponentDisplayer&) = delete;
    ~CAbstractComponentDisplayer() override;

    using CComponentContainer::ProcessEvent;
    // Keys to the focus holder (Tab and the arrows move it), mouse moves
    // with the button changes derived from their mask, then the routing.
    bool ProcessEvent(const CComponentEvent& event) override;
    // The input plug-in's events; always true.
    bool ProcessEvent(const Brakko::tInputEvent& event) override;
    // Type 1 sets the screen size.
    bool ProcessEvent(const VQ::tRenderFrameEvent& event) override;
    void SetFocus(CComponent* component) override;
    CComponent* GetFocus() override;

    // The nearest component in the arrow's direction, within 45 degrees;
    // from when there is none.
    CComponent* FindNeighbour(CComponentContainer* container, CComponent* from, int32_t code);
    // The component and every parent component visible.
    bool IsShown(const CComponent* component) const;

    virtual void SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void SetOffset(int32_t x, int32_t y) = 0;
    virtual void PushClipState() = 0;
    virtual void PushClip(int32_t x, int32_t y, int32_t width, int32_t height, int32_t offsetX,
                          int32_t offsetY);
    // Re-applies the top of each stack, then pops it.
    virtual void PopClip();
    virtual void GetClip(int32_t& x, int32_t& y, int32_t& width, int32_t& height, int32_t& offsetX,
                         int32_t& offsetY) const;
    virtual void DeleteComponentByID(int32_t id);
    // Hidden and disabled at once, destroyed at the next flush.
    virtual void DeleteComponent(CComponent* component);
    using CComponentContainer::FlushDeleted;
    virtual void FlushDeleted();

    // Every component's Update and queued events, then the flush.
    void Update(float elapsed);
    void SetScreenSize(int32_t width, int32_t height);
    void SetPageRect(int32_t x, int32_t y, int32_t width, int32_t height);
    const Rect& GetPageRect() const { return m_PageRect; }
    // The root's client area is the screen: (0, 0) and the page's size, 0 x 0
    // until the first SetScreenSize. Dialogs keep themselves inside it and
    // pull-in panels slide along its edges.
    void GetClientRect(Rect& rect) override;
    float GetElapsed() const { return m_Elapsed; }

    virtual void SetDefaultFont(Brakko::BFont* font);
    Brakko::BFont* GetDefaultFont() const { return m_pDefaultFont; }
    // Indices above 33 are ignored and read 0.
    void SetColor(uint32_t index, uint32_t argb);
    uint32_t GetColor(uint32_t index) const;
    Brakko::BInput* GetInput() const { return m_pInput; }
    // The environment the manager is registered in; its services are the
    // components' too.
    VQ::IEnvironment* GetEnvironment() const { return m_Environment; }

    // The component tree an element describes, made by registered class
    // names; null for a null element, an empty or unregistered "Class".
    // Children whose class is unknown are left out with their subtrees.
    CComponent* ComponentFromXML(VQ::Strings::XMLElement* element);
    void AddCreationHook(const CreationHook& hook);
    void RemoveCreationHook(const CreationHook& hook);
    size_t CreationHookCount() const { return m_CreationHooks.size(); }

    // "AssetLoader" of the manager's environment; null without one.
    Brakko::Asset::IAssetLoader* FindAssetLoader() const;
    // The default font becomes the "GUI.Default" font asset's, when there
    // is one.
    void LoadDefaultFont(Brakko::Asset::IAssetLoader* loader);

    // "AssetLoader.AssetsLoaded" loads the default font from the sender.
    bool OnNotify(const std::string& message, VQ::IService* sender) override;
    void ServiceAdded(const std::string& name, VQ::IService* service) override;
    void ServiceRemoved(const std::string& name, VQ::IService* service) override;
    void Init() override;
    void Exit() override;

protected:
    float m_Elapsed = 0.0f;
    Brakko::BFont* m_pDefaultFont = nullptr;
    Brakko::BInput* m_pInput = nullptr;
    bool m_bNothingVisible = false;
    std::array<uint32_t, CComponent::kColorCount> m_Colors{};
    CComponent* m_pFocus = nullptr;
    std::vector<Rect> m_ClipStack;
    std::vector<Point> m_OffsetStack;
    Rect m_PageRect;
    std::vector<CreationHook> m_CreationHooks;

private:
    bool RouteKey(const CComponentEvent& event);
    void DeriveButtons(const CComponentEvent& event);
    void AttachInput(VQ::IService* service);
    void DetachInput();
    void AttachWindowFrame(VQ::IService* service);
};
