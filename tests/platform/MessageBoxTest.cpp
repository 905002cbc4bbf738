/*
 * Drives MessageBoxA without a user: a test queues the button to press with AnswerNextMessageBox,
 * calls MessageBoxA, then reads what the box held through LastMessageBox. The queued answer and
 * the last box outlive the call, so the fixture forgets both around each test. Where a test leaves
 * no answer queued, it first takes the display away through environment variables; the box then
 * goes to stderr and its default button answers.
 */
#include "platform/messagebox.h"
#include "platform/test.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plat::test {
namespace {

using quarnel::test::ScopedEnv;

class MessageBoxes : public ::testing::Test {
protected:
    // Clearing before the test hides a box left by code outside this fixture; clearing after it
    // keeps an unused answer from pressing a button in a later test.
    void SetUp() override { ForgetMessageBox(); }
    void TearDown() override { ForgetMessageBox(); }
};

TEST_F(MessageBoxes, EachTypeHasItsButtonsAndKeys) {
    const struct {
        const char* name;
        UINT type;
        // Buttons stand in display order. The first flag marks the default; the second is set for
        // Cancel, and for OK when it stands alone.
        std::vector<MessageBoxButton> buttons;
    } cases[] = {
        {"lone OK", MB_OK, {{IDOK, "OK", true, true}}},
        {"OK, Cancel", MB_OKCANCEL, {{IDOK, "OK", true, false}, {IDCANCEL, "Cancel", false, true}}},
        {"Yes, No, second default",
         MB_YESNO | MB_DEFBUTTON2,
         {{IDYES, "Yes", false, false}, {IDNO, "No", true, false}}},
        {"Yes, No, Cancel, third default",
         MB_YESNOCANCEL | MB_DEFBUTTON3,
         {{IDYES, "Yes", false, false},
          {IDNO, "No", false, false},
          {IDCANCEL, "Cancel", true, true}}},
        {"Retry, Cancel",
         MB_RETRYCANCEL,
         {{IDRETRY, "Retry", true, false}, {IDCANCEL, "Cancel", false, true}}},
        {"Abort, Retry, Ignore: a default past the last is the first",
         MB_ABORTRETRYIGNORE | MB_DEFBUTTON4,
         {{IDABORT, "Abort", true, false},
          {IDRETRY, "Retry", false, false},
          {IDIGNORE, "Ignore", false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first button is pressed even where another is the default: the Yes, No case defaults
        // to No but must return IDYES, so the result can only come from the queued answer.
        AnswerNextMessageBox(c.buttons[0].id);
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.buttons[0].id);
        EXPECT_EQ(LastMessageBox().buttons, c.buttons);
        EXPECT_FALSE(LastMessageBox().onDisplay);
    }
}

TEST_F(MessageBoxes, IconsAndAnswersWithoutAButton) {
    const struct {
        UINT type;
        MessageBoxIcon icon;
        // An id the box has no button for, such as 0, counts as no press. The answer is then
        // IDCANCEL, even for Yes, No, which has no Cancel button; a lone OK answers IDOK instead.
        int pressed;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONHAND, MessageBoxIcon::Error, 0, IDOK},
        {MB_YESNO | MB_ICONEXCLAMATION, MessageBoxIcon::Warning, IDNO, IDNO},
        {MB_YESNO | MB_ICONQUESTION, MessageBoxIcon::Information, 0, IDCANCEL},
        {MB_OKCANCEL | MB_ICONASTERISK, MessageBoxIcon::Information, IDYES, IDCANCEL},
        {MB_RETRYCANCEL, MessageBoxIcon::None, IDRETRY, IDRETRY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        AnswerNextMessageBox(c.pressed);
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer);
        EXPECT_EQ(LastMessageBox().icon, c.icon);
        EXPECT_EQ(LastMessageBox().answer, c.answer);
    }
}

// Whatever the display variables say, these never reach SDL: the box is
// written to stderr and its default button answers.
TEST_F(MessageBoxes, WithoutADisplayTheBoxIsWrittenAndTheDefaultAnswers) {
    const struct {
        const char* name;
        const char* driver;
        const char* display;
        const char* wayland;
    } cases[] = {
        {"offscreen driver", "offscreen", ":0", nullptr},
        {"dummy driver", "dummy", ":0", "wayland-0"},
        {"no display variable", "x11", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        const ScopedEnv display("DISPLAY", c.display);
        const ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        ::testing::internal::CaptureStderr();
        // No answer is queued here, so MB_DEFBUTTON2 decides: the second of Yes, No, Cancel gives
        // IDNO.
        EXPECT_EQ(MessageBoxA(nullptr, "Couldn\xB4t go on.", "Fehler/Error",
                              MB_YESNOCANCEL | MB_DEFBUTTON2),
                  IDNO);
        const std::string written = ::testing::internal::GetCapturedStderr();
        // The single byte B4 is written to stderr as the UTF-8 pair C2 B4, while the recorded text
        // below keeps the caller's bytes unchanged.
        EXPECT_NE(written.find("platform: MessageBoxA \"Fehler/Error\": Couldn\xC2\xB4t go on."),
                  std::string::npos)
            << written;
        const MessageBoxCall box = LastMessageBox();
        EXPECT_TRUE(box.shown);
        EXPECT_FALSE(box.onDisplay);
        EXPECT_EQ(box.text, "Couldn\xB4t go on.");
    }
}

TEST_F(MessageBoxes, ForgettingDropsTheBoxAndAnUnusedAnswer) {
    AnswerNextMessageBox(IDNO);
    // This call uses up the queued IDNO, and its null caption is recorded as "Error".
    MessageBoxA(nullptr, "a", nullptr, MB_YESNO);
    EXPECT_EQ(LastMessageBox().caption, "Error");
    AnswerNextMessageBox(IDNO);
    ForgetMessageBox();
    EXPECT_FALSE(LastMessageBox().shown);
    // With no answer left, the box would otherwise be free to open on a developer's screen and
    // wait for a click.
    const ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ::testing::internal::CaptureStderr();
    // The default of Yes, No is Yes. Had the forgotten IDNO survived, it would be returned here.
    EXPECT_EQ(MessageBoxA(nullptr, "b", "c", MB_YESNO), IDYES);
    ::testing::internal::GetCapturedStderr();
}

} // namespace
} // namespace plat::test
