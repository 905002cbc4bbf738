#pragma once

// The stack of game states. The last entry is the top: it gets the fixed
// steps and the GUI's events; every state is updated top down and drawn
// bottom up. Changes are announced on the global event queue with the
// state's name ("App.StateInitialized", "App.StateExited",
// "App.StatePushedOnStack", "App.StateRemovedFromStack").
//
// A state may change the stack from inside its own operations (the menu on
// a key press, the play state when the player dies), so a popped state is
// not deleted while any state operation is still running: it is parked and
// deleted when the outermost one has returned. The change itself is not
// deferred; the new state's Init has run when ChangeState returns.

#include "foundation/EventListener.h"
#include "frame/BRenderer.h"
#include "frame/COutputEvent.h"
#include "frame/IGameState.h"

#include <array>
#include <cstdint>
#include <vector>

namespace VQ::Gamebase {

template <typename Renderer> class IGameStateManager : public VQ::EventListener<COutputEvent> {
public:
    using State = IGameState<Renderer>;
    using Parameters = typename State::Parameters;

    IGameStateManager();
    IGameStateManager(const IGameStateManager&) = delete;
    IGameStateManager& operator=(const IGameStateManager&) = delete;
    // Pops every state that is left.
    ~IGameStateManager() override;

    // Hands the event to the top state; true in every case.
    bool ProcessEvent(const COutputEvent& event) override;

    // Null is ignored.
    virtual void PushState(State* state);
    virtual void PopStateWithParams(const Parameters& parameters);
    virtual void PopState();
    // Pop, then push; the state below gets Pause again, no Resume. Null
    // only pops.
    virtual void ChangeState(State* state);
    // Without Init and without Pause of the state below.
    virtual void PushStateOnStack(State* state);
    // Every entry of the state, without Exit: the caller owns it again.
    virtual void RemoveStateFromStack(State* state);

    void Update(float seconds);
    void Render(Renderer* renderer);
    void FixedUpdate();

    // Null on an empty stack.
    State* GetTopState() const { return m_Stack.empty() ? nullptr : m_Stack.back(); }
    // Bottom first.
    const std::vector<State*>& GetStates() const { return m_Stack; }

private:
    enum EventName { kInitialized, kExited, kPushedOnStack, kRemovedFromStack, kSendParam };

    // Counts the state operations the manager is inside; parked states are
    // deleted when the count is back at 0.
    class StateCall {
    public:
        explicit StateCall(IGameStateManager& manager);
        ~StateCall();
        StateCall(const StateCall&) = delete;
        StateCall& operator=(const StateCall&) = delete;

    private:
        IGameStateManager& m_Manager;
    };

    void PopTop();
    std::vector<State*>& Walk(std::vector<State*>& nested);
    void Announce(EventName event, const State* state) const;
    bool IsOnStack(const State* state) const;
    void DeleteParked();

    std::vector<State*> m_Stack;
    std::array<int32_t, 5> m_EventIds{};
    // Inside ChangeState: the pop does not resume the state below.
    int32_t m_ChangeNesting = 0;
    int32_t m_CallDepth = 0;
    std::vector<State*> m_Parked;
    std::vector<State*> m_Walk;
};

extern template class IGameState<Brakko::BRenderer>;
extern template class IGameStateManager<Brakko::BRenderer>;

} // namespace VQ::Gamebase
