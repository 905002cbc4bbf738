/*
 * Gives tests a game state whose calls can be read back in order from a log that several states
 * may share. An override appends its line before it runs any action set for it, so lines caused by
 * the action come after the operation's own. The log is borrowed and must outlive the state,
 * because even the destructor writes to it.
 */
#pragma once

// A game state that writes each call it gets into a shared log, as
// "<tag>.<operation>", and its deletion as "<tag>.deleted".

#include "frame/IGameStateManager.h"

#include <functional>
#include <string>
#include <vector>

namespace quarnel::test {

using CallLog = std::vector<std::string>;
using GameState = VQ::Gamebase::IGameState<Brakko::BRenderer>;
using StateManager = VQ::Gamebase::IGameStateManager<Brakko::BRenderer>;

class RecordingState : public GameState {
public:
    RecordingState(CallLog& log, std::string tag, bool blocks = true)
        : m_Log(&log), m_Tag(std::move(tag)) {
        SetBlocksLowerStates(blocks);
    }
    ~RecordingState() override { Record("deleted"); }

    // The copy keeps the log, tag and actions, so its calls look like the original's and its
    // deletion adds a second "<tag>.deleted". The caller gets a new object to delete.
    VQ::ICloneAble* Clone() const override { return new RecordingState(*this); }
    void Init() override { Run("Init", m_OnInit); }
    void Exit() override { Record("Exit"); }
    void Render(Brakko::BRenderer* /*renderer*/) override { Record("Render"); }
    void Update(float seconds) override {
        // Six decimals are cut to four characters: 0.5 gives "0.50".
        Record("Update(" + std::to_string(seconds).substr(0, 4) + ")");
        if (m_OnUpdate) {
            m_OnUpdate(*this);
        }
    }
    void FixedUpdate() override { Run("FixedUpdate", m_OnFixedUpdate); }
    void Pause() override { Record("Pause"); }
    void Resume() override { Record("Resume"); }
    bool OnGUIEvent(const COutputEvent& event) override {
        Record("OnGUIEvent(" + std::to_string(event.type) + ")");
        return true;
    }

    // What the state does inside its own operation, after recording it.
    std::function<void(RecordingState&)> m_OnInit;
    std::function<void(RecordingState&)> m_OnUpdate;
    std::function<void(RecordingState&)> m_OnFixedUpdate;

    void Record(const std::string& what) const { m_Log->push_back(m_Tag + "." + what); }
    StateManager* Manager() const { return m_pManager; }

private:
    void Run(const char* what, const std::function<void(RecordingState&)>& action) {
        Record(what);
        if (action) {
            action(*this);
        }
    }

    CallLog* m_Log;
    std::string m_Tag;
};

} // namespace quarnel::test
