/*
 * Runs a stack of game states: the top one gets GUI events and fixed updates, while Update and
 * Render walk the whole stack. State code is called under a StateCall, which counts how deeply
 * such calls nest. Popped states are parked and deleted when the count returns to zero, so a state
 * may pop itself from its own code. Stack changes are announced through the global event queue.
 */
#include "frame/IGameStateManager.h"

#include "foundation/CEventQueue.h"

#include <algorithm>

namespace VQ::Gamebase {

namespace {

// Announce indexes this by EventName and the constructor by position in m_EventIds, so the entries
// must keep the enum's order.
constexpr const char* kEventNames[] = {
    "App.StateInitialized",      "App.StateExited",    "App.StatePushedOnStack",
    "App.StateRemovedFromStack", "App.SendStateParam",
};

} // namespace

template <typename Renderer>
IGameStateManager<Renderer>::StateCall::StateCall(IGameStateManager& manager) : m_Manager(manager) {
    ++m_Manager.m_CallDepth;
}

template <typename Renderer> IGameStateManager<Renderer>::StateCall::~StateCall() {
    // When Update runs a state that pops itself, the depth goes 1, 2, 1, so the delete waits until
    // Update's own StateCall ends.
    if (--m_Manager.m_CallDepth == 0) {
        m_Manager.DeleteParked();
    }
}

template <typename Renderer> IGameStateManager<Renderer>::IGameStateManager() {
    for (size_t i = 0; i < m_EventIds.size(); ++i) {
        m_EventIds[i] = GetEventQueue()->RegisterEvent(kEventNames[i]);
    }
}

template <typename Renderer> IGameStateManager<Renderer>::~IGameStateManager() {
    while (!m_Stack.empty()) {
        PopState();
    }
    DeleteParked();
    // Unregistered last, because the pops above still send kExited events.
    for (const int32_t id : m_EventIds) {
        GetEventQueue()->UnregisterEvent(id);
    }
}

template <typename Renderer>
bool IGameStateManager<Renderer>::ProcessEvent(const COutputEvent& event) {
    if (!m_Stack.empty()) {
        // Keeps the top state alive until OnGUIEvent returns, even if the handler pops it.
        const StateCall call(*this);
        m_Stack.back()->OnGUIEvent(event);
    }
    return true;
}

template <typename Renderer> void IGameStateManager<Renderer>::PushState(State* state) {
    if (state == nullptr) {
        return;
    }
    const StateCall call(*this);
    if (!m_Stack.empty()) {
        m_Stack.back()->Pause();
    }
    m_Stack.push_back(state);
    // Set before Init, so that the state already has its manager and its place on top when its own
    // code first runs.
    state->SetManager(this);
    state->Init();
    Announce(kInitialized, state);
}

template <typename Renderer>
void IGameStateManager<Renderer>::PopStateWithParams(const Parameters& parameters) {
    PopTop();
    // PopTop's StateCall has ended by now, so in an outermost pop the old state is deleted before
    // the next one resumes.
    if (!m_Stack.empty() && m_ChangeNesting == 0) {
        const StateCall call(*this);
        m_Stack.back()->ResumeWithParams(parameters);
    }
}

template <typename Renderer> void IGameStateManager<Renderer>::PopState() {
    PopTop();
    if (!m_Stack.empty() && m_ChangeNesting == 0) {
        const StateCall call(*this);
        m_Stack.back()->Resume();
    }
}

template <typename Renderer> void IGameStateManager<Renderer>::ChangeState(State* state) {
    // While this is raised, pops do not resume the state below, which the push is about to cover
    // again.
    ++m_ChangeNesting;
    PopState();
    PushState(state);
    --m_ChangeNesting;
}

template <typename Renderer> void IGameStateManager<Renderer>::PushStateOnStack(State* state) {
    if (state == nullptr) {
        return;
    }
    state->SetManager(this);
    m_Stack.push_back(state);
    Announce(kPushedOnStack, state);
}

template <typename Renderer> void IGameStateManager<Renderer>::RemoveStateFromStack(State* state) {
    if (state == nullptr) {
        return;
    }
    // Unlike a pop, this neither calls Exit nor deletes, so the state outlives its removal.
    std::erase(m_Stack, state);
    state->SetManager(nullptr);
    Announce(kRemovedFromStack, state);
}

// A copy of the stack to walk, so that changes during the walk do not
// disturb it. The outermost walk uses storage kept from pass to pass.
template <typename Renderer>
std::vector<typename IGameStateManager<Renderer>::State*>&
IGameStateManager<Renderer>::Walk(std::vector<State*>& nested) {
    // Depth 1 means no other walk is in progress, so m_Walk is free. Callers must create their
    // StateCall before they call this.
    std::vector<State*>& walk = m_CallDepth == 1 ? m_Walk : nested;
    walk.assign(m_Stack.begin(), m_Stack.end());
    return walk;
}

// States that leave the stack meanwhile are skipped; a popped state stays
// readable until the walk is over, so its flag still counts.
template <typename Renderer> void IGameStateManager<Renderer>::Update(float seconds) {
    const StateCall call(*this);
    std::vector<State*> nested;
    std::vector<State*>& walk = Walk(nested);
    std::reverse(walk.begin(), walk.end());
    bool blocked = false;
    for (State* const state : walk) {
        if (!IsOnStack(state)) {
            continue;
        }
        // With A, B and C stacked, C on top and B blocking, C and B get the real time and A gets
        // 0, but A is still updated.
        state->Update(blocked ? 0.0f : seconds);
        if (state->BlocksLowerStates()) {
            blocked = true;
        }
    }
}

template <typename Renderer> void IGameStateManager<Renderer>::Render(Renderer* renderer) {
    const StateCall call(*this);
    std::vector<State*> nested;
    for (State* const state : Walk(nested)) {
        if (IsOnStack(state)) {
            state->Render(renderer);
        }
    }
}

template <typename Renderer> void IGameStateManager<Renderer>::FixedUpdate() {
    if (!m_Stack.empty()) {
        const StateCall call(*this);
        m_Stack.back()->FixedUpdate();
    }
}

// Exit runs at once; the delete waits while a state operation runs, since
// the state may be the one running.
template <typename Renderer> void IGameStateManager<Renderer>::PopTop() {
    if (m_Stack.empty()) {
        return;
    }
    const StateCall call(*this);
    State* const top = m_Stack.back();
    m_Stack.pop_back();
    top->Exit();
    Announce(kExited, top);
    m_Parked.push_back(top);
}

template <typename Renderer>
void IGameStateManager<Renderer>::Announce(EventName event, const State* state) const {
    GetEventQueue()->SendEvent(kEventNames[event], state->GetName(), 0, 0, 0, 0);
}

template <typename Renderer> bool IGameStateManager<Renderer>::IsOnStack(const State* state) const {
    // Compares addresses only, so a walk can ask about a state that has since been removed and
    // destroyed.
    return std::find(m_Stack.begin(), m_Stack.end(), state) != m_Stack.end();
}

template <typename Renderer> void IGameStateManager<Renderer>::DeleteParked() {
    std::vector<State*> parked;
    // Swapped out first, because a destructor that pops another state changes m_Parked, and the
    // list being walked must not change.
    parked.swap(m_Parked);
    for (State* const state : parked) {
        delete state;
    }
}

template class IGameState<Brakko::BRenderer>;
template class IGameStateManager<Brakko::BRenderer>;

} // namespace VQ::Gamebase
