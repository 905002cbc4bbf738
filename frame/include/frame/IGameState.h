#pragma once

#include "foundation/ICloneAble.h"
#include "frame/COutputEvent.h"

#include <map>
#include <string>

namespace VQ::Gamebase {

template <typename Renderer> class IGameStateManager;

// One screen of the game (menu, play, editor, a dialog over them) on the
// state stack. The stack owns its states and calls these operations; the
// defaults do nothing.
template <typename Renderer> class IGameState : public VQ::ICloneAble {
public:
    using Parameters = std::map<std::string, std::string>;

    IGameState() = default;
    IGameState(const IGameState&) = default;
    IGameState& operator=(const IGameState&) = default;
    ~IGameState() override = default;

    // After the state is on the stack and knows its manager.
    virtual void Init() {}
    // After the state left the stack, before it is deleted.
    virtual void Exit() {}
    virtual void Render(Renderer* renderer) = 0;
    // Once per frame; 0 while a blocking state lies above.
    virtual void Update(float /*seconds*/) {}
    // Once per fixed step, for the top state only.
    virtual void FixedUpdate() {}
    // Another state was pushed over this one.
    virtual void Pause() {}
    virtual void ResumeWithParams(const Parameters& /*parameters*/) { Resume(); }
    // The state above this one was popped.
    virtual void Resume() {}
    // The GUI's output events while this state is on top.
    virtual bool OnGUIEvent(const COutputEvent& /*event*/) { return false; }

    IGameStateManager<Renderer>* GetManager() const { return m_pManager; }
    void SetManager(IGameStateManager<Renderer>* manager) { m_pManager = manager; }
    const Parameters& GetParameters() const { return m_Parameters; }
    Parameters& GetParameters() { return m_Parameters; }
    void SetParameters(const Parameters& parameters) { m_Parameters = parameters; }
    bool BlocksLowerStates() const { return m_bBlockLowerStates; }
    void SetBlocksLowerStates(bool blocks) { m_bBlockLowerStates = blocks; }

protected:
    // The manager whose stack holds the state; null while it is on none.
    IGameStateManager<Renderer>* m_pManager = nullptr;
    // Filled by whoever creates the state, read by the state.
    Parameters m_Parameters;
    // While true, the states below get a frame time of 0.
    bool m_bBlockLowerStates = true;
};

} // namespace VQ::Gamebase
