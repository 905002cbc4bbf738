// The input sequences the fuzz target starts from, played here through the
// manager as the target plays them: nine bytes per event, [u8 type][i32
// value 1][i32 value 2] little-endian.

#include "GuiFixture.h"
#include "support/TestFlags.h"

#include <gmock/gmock.h>

namespace quarnel::test {
namespace {

// The compiler may pad this struct, so the nine-byte layout comes from Encode writing field by
// field, never from copying its memory.
struct Record {
    uint8_t type;
    int32_t value1;
    int32_t value2;
};

// The mask keeps a negative y from overwriting x: (900, -5) becomes 0x0384FFFB.
int32_t Mouse(int32_t x, int32_t y) { return (x << 16) | (y & 0xFFFF); }

std::string Encode(const std::vector<Record>& records) {
    std::string bytes;
    // The cast to unsigned makes the shift bring in zeros for negative values. The lowest byte
    // goes first, so -32768 is stored as 00 80 FF FF.
    const auto put = [&bytes](int32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
        }
    };
    for (const Record& record : records) {
        bytes.push_back(static_cast<char>(record.type));
        put(record.value1);
        put(record.value2);
    }
    return bytes;
}

class GuiInputSeedsTest : public GuiTest {
protected:
    void Play(const std::vector<Record>& records) {
        for (const Record& record : records) {
            Manager().ProcessEvent(Brakko::tInputEvent(record.type, record.value1, record.value2));
            // Type 250 also advances the manager, after the event itself has been handed over.
            if (record.type == 250) {
                Manager().Update(0.05f);
            }
        }
    }
};

TEST_F(GuiInputSeedsTest, SeedsDragClickTypeAndTab) {
    // The pointer arrives with no button held, presses at (101, 101), moves by (50, 20), and
    // releases only after an update.
    const std::vector<Record> drag = {{1, Mouse(101, 101), 0},
                                      {1, Mouse(101, 101), 1},
                                      {1, Mouse(151, 121), 1},
                                      {250, 0, 0},
                                      {1, Mouse(151, 121), 0}};
    // A right press is carried to (900, -5), outside the 640 x 480 screen, before it is released.
    const std::vector<Record> clicks = {
        {1, Mouse(115, 115), 0}, {1, Mouse(115, 115), 1}, {1, Mouse(115, 115), 0},
        {1, Mouse(175, 115), 2}, {1, Mouse(900, -5), 2},  {1, Mouse(175, 115), 0},
        {4, Mouse(120, 120), 0}, {3, Mouse(120, 120), 0}, {250, 0, 0}};
    const std::vector<Record> keys = {{1, Mouse(235, 115), 0},
                                      {7, 15, 0},
                                      {7, 0x1000F, 0},
                                      {2, 0, 200},
                                      {2, 0, 205},
                                      {2, 0, 0xC4},
                                      {8, 15, 0},
                                      {7, 28, 2},
                                      {251, 0, 0},
                                      {99, -32768, 32767},
                                      {0, 0x7FFFFFFF, -1}};
    // The seeds are handed over before anything is played, so a failed expectation below cannot
    // keep them back.
    WriteFuzzSeed("gui_input", "drag", Encode(drag));
    WriteFuzzSeed("gui_input", "clicks", Encode(clicks));
    WriteFuzzSeed("gui_input", "keys", Encode(keys));

    ProbeComponent* dialog = Add(100, 100, 300, 200, 1);
    dialog->ModifyEdge(CComponent::kRaised, 0);
    dialog->ModifyFlags(CComponent::kDraggable, 0);
    // The dialog follows the pointer's (50, 20) from (100, 100) to (150, 120). The later sequences
    // run on the same manager and start from what this one leaves behind.
    Play(drag);
    EXPECT_EQ(dialog->GetPosition().x, 150);
    EXPECT_EQ(dialog->GetPosition().y, 120);
    Play(clicks);
    Play(keys);
    EXPECT_EQ(Manager().GetDragged(), nullptr);
}

} // namespace
} // namespace quarnel::test
