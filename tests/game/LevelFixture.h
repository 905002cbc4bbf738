#pragma once

// The game's one level, emptied before and after each test, with helpers
// that lay floors, place units and let time pass.

#include "game/CGameData.h"
#include "game/CLevel.h"
#include "game/CUnit.h"

#include "foundation/ByteBuffer.h"
#include "foundation/CEventQueue.h"
#include "foundation/MemoryStream.h"

#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// Keeps every event it is sent, with the cell it stood in at that moment.
class RecordingUnit : public CUnit {
public:
    struct Seen {
        int32_t code;
        CUnit* other;
        vector3i tile;
    };
    explicit RecordingUnit(uint32_t flags = 0) { m_Flags = flags; }
    void Render(Brakko::BRenderer* /*renderer*/) override {}
    void OnEvent(const tUnitEvent& event) override {
        seen.push_back({event.code, event.value1, m_Tile});
        CUnit::OnEvent(event);
    }
    int Count(int32_t code) const {
        int n = 0;
        for (const Seen& s : seen) {
            n += s.code == code ? 1 : 0;
        }
        return n;
    }
    std::vector<Seen> seen;
};

// Registers "App.ChangeState" as the frame does and keeps what the global
// queue delivers under it; delivery happens only in Deliver, as in the
// frame's loop after both updates.
class ChangeStateRequests : public VQ::IGlobalEventListener {
public:
    struct Request {
        std::string text;
        intptr_t p1, p2, p3, p4;
    };
    ChangeStateRequests() : m_Id(VQ::GetEventQueue()->RegisterEvent("App.ChangeState")) {
        VQ::GetEventQueue()->AddListener(this);
    }
    ~ChangeStateRequests() override {
        VQ::GetEventQueue()->RemoveListener(this);
        VQ::GetEventQueue()->UnregisterEvent(m_Id);
    }
    ChangeStateRequests(const ChangeStateRequests&) = delete;
    ChangeStateRequests& operator=(const ChangeStateRequests&) = delete;

    void OnEvent(const VQ::CGlobalEvent& event) override {
        if (event.id == m_Id) {
            delivered.push_back({event.text, event.p1, event.p2, event.p3, event.p4});
        }
    }
    void Deliver() { VQ::GetEventQueue()->ProcessQueue(); }

    std::vector<Request> delivered;

private:
    int32_t m_Id;
};

class LevelTest : public ::testing::Test {
protected:
    LevelTest() { level.Clear(); }
    ~LevelTest() override { level.Clear(); }

    // A plain floor under every cell of layer z + 1.
    void LayFloor(int z = 0, int32_t value = 0) {
        for (int y = 0; y < level.Height(); ++y) {
            for (int x = 0; x < level.Width(); ++x) {
                level.GetTile(x, y, z).Floor = value;
            }
        }
    }
    template <class T> T* Add(T* unit, const vector3i& cell) {
        unit->SetTile(cell);
        level.m_Units.push_back(unit);
        return unit;
    }
    CUnit* Place(int type, const vector3i& cell) { return Add(CreateUnit(type), cell); }
    // Updates of 0.05 s: a unit of speed 5 crosses a cell in four.
    void Run(int updates) {
        for (int i = 0; i < updates; ++i) {
            level.Update(0.05f);
        }
    }
    bool Logged(const std::string& line) const {
        for (const std::string& l : log.Lines()) {
            if (l == line + "\n") {
                return true;
            }
        }
        return false;
    }

    CLevel& level = CGameData::Instance().m_Level;
    quarnel::test::ViewerLines log;
};

// The level file CLevel::Save writes for the level.
inline std::string SavedBytes(CLevel& level) {
    VQ::IO::MemoryStream stream;
    stream.Open(2);
    level.Save(stream);
    const VQ::ByteBuffer bytes = stream.ToByteBuffer();
    return std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size());
}

// A vector's parts, for comparing and printing.
inline std::array<float, 3> Xyz(const vector3& v) { return {v.x, v.y, v.z}; }

inline std::ostream& operator<<(std::ostream& out, const vector3i& v) {
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
