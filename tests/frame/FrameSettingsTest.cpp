/*
 * Checks how the application takes in its settings, from the command line, brakko.cfg and a binary
 * settings record, and how it loads and releases sound, music and input. The record tests save
 * through a memory stream, then load whole, cut or malformed bytes back and look at what the app
 * holds. The config tests write a file first, and parse the command line before it where switches
 * matter. The audio tests compare exact call logs, because the order of initialising, registering
 * and releasing differs between sound and music.
 */
#include "AudioTestSupport.h"
#include "foundation/Chunk.h"
#include "foundation/DebugService.h"
#include "foundation/MemoryStream.h"
#include "frame/BNullMusic.h"
#include "frame/BNullSound.h"
#include "support/TestFlags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

using Arguments = std::vector<std::string>;

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Taking int lets the lists hold values such as 0xF1, which a brace list of char would reject as
// narrowing where char is signed.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

std::string Saved(TestApp& app) {
    VQ::IO::MemoryStream out;
    out.Open(2);
    EXPECT_TRUE(app.SaveSettings(out));
    // The length is passed explicitly because the record is full of zero bytes, which would end a
    // C string.
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetPosition());
}

// The windowed flag of the 0xF101 chunk that ends a saved record.
uint8_t SavedWindowedFlag(TestApp& app) {
    const std::string bytes = Saved(app);
    // The record ends in a four-byte payload with the low byte first, so the flag is the fourth
    // byte from the end. 0xFF stands for an empty save and equals neither flag value.
    return bytes.empty() ? 0xFF : static_cast<uint8_t>(bytes[bytes.size() - 4]);
}

bool Load(TestApp& app, const std::string& bytes, uint32_t skip = 0) {
    VQ::IO::MemoryStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    std::string skipped(skip, '\0');
    // Reading these bytes first puts the stream at a position other than 0 when LoadSettings
    // starts.
    in.ReadBlock(skipped.data(), skip);
    return app.LoadSettings(in);
}

// Takes every write and keeps none of it.
struct RefusingStream : VQ::IO::IIOStream {
    uint32_t ReadBlock(void* /*destination*/, uint32_t /*count*/) override { return 0; }
    uint32_t WriteBlock(const void* source, uint32_t count) override {
        // The bytes are copied, so a test can inspect what was offered even though the stream
        // reports 0 bytes written.
        attempts.emplace_back(static_cast<const char*>(source), count);
        return 0;
    }
    std::vector<std::string> attempts;
};

// Numbers are stored low byte first. Chunk 0xF100 announces 0x1C = 28 bytes: the count 2, the
// pairs 1=2 and 3=7, then the volumes 100 and 80, which is 4 + 2 * 8 + 4 + 4. Chunk 0xF101 follows
// with 4 bytes holding the window flag 1. With two headers of 6 bytes the record is 44 bytes long.
const char kSavedRecord[] = "00 F1 1C 00 00 00 02 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 07 "
                            "00 00 00 64 00 00 00 50 00 00 00 01 F1 04 00 00 00 01 00 00 00";

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char byte : bytes) {
        // Where char is signed, 0xF1 would be negative and value >> 4 an index below 0; as uint8_t
        // it gives 15 and 1, so "F1".
        const auto value = static_cast<uint8_t>(byte);
        text += std::string(text.empty() ? "" : " ") + digits[value >> 4] + digits[value & 15];
    }
    return text;
}

TEST(CommandLine, SplitsAtBlanksAndKeepsQuotedParts) {
    struct Case {
        const char* text;
        Arguments arguments;
    };
    // Runs of blanks give no empty arguments, but an empty pair of quotes does. A quote opening
    // inside a word continues that word, while the closing quote ends the argument, so the w
    // behind it stands alone. A quote left open runs to the end of the text, and a tab does not
    // count as a blank.
    const Case cases[] = {
        {R"("C:\My Games\q.exe" /log:Level -w)", {R"(C:\My Games\q.exe)", "/log:Level", "-w"}},
        {R"(a "" b)", {"a", "", "b"}},
        {"a  b", {"a", "b"}},
        {R"(x"y z"w)", {"xy z", "w"}},
        {R"(a "b c)", {"a", "b c"}},
        {"", {}},
        {"\t", {"\t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VQ::Gamebase::Framework::SplitCommandLine(c.text), c.arguments);
    }
}

TEST_F(FrameTest, RunSplitsTheProcessCommandLineFirstAndSwitchesOnItsLogChannels) {
    plat::test::SetCommandLine(R"("C:\My Games\q.exe" /log:Level -w)");
    TestApp app(m_Log);
    // The start fails either way, so what is checked below must have been set up before that point
    // or on the way out.
    app.m_OnInit = [](TestApp&) { return false; };
    app.Run();
    EXPECT_EQ(app.GetArguments(), (Arguments{R"(C:\My Games\q.exe)", "/log:Level", "-w"}));
    EXPECT_EQ(app.GetCommandLine(), R"("C:\My Games\q.exe" /log:Level -w)");
    const auto* logger =
        dynamic_cast<VQ::IDebugService*>(VQ::GetEnvironment()->GetService("Logger"));
    ASSERT_NE(logger, nullptr);
    EXPECT_TRUE(logger->IsViewerOutput("Level"));
    // A failed start-up still holds the silent sound and music.
    EXPECT_EQ(app.GetSound(), Brakko::BNullSound::Instance());
    EXPECT_EQ(app.GetMusic(), Brakko::BNullMusic::Instance());
    // The command line is shared by the whole process, so it is emptied again for the tests that
    // follow.
    plat::test::SetCommandLine("");
}

TEST_F(FrameTest, HasSwitchTakesADashOrSlashAndExactlyTheName) {
    struct Case {
        const char* line;
        bool w;
    };
    // The name is compared with case and in full, so neither "/W" nor "-wide" counts as w. The
    // rows with false after those with true also show that each parse replaces the old arguments.
    const Case cases[] = {{"q /w", true},  {"q -w", true},     {"q w", false},
                          {"q /W", false}, {"q -wide", false}, {"q -f", false}};
    TestApp app(m_Log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        plat::test::SetCommandLine(c.line);
        app.ParseCommandLine();
        EXPECT_EQ(app.HasSwitch("w"), c.w);
    }
    plat::test::SetCommandLine("");
}

TEST_F(FrameTest, SaveSettingsWritesTheIntegersInKeyOrderThenTheVolumesThenTheWindowFlag) {
    TestApp app(m_Log);
    // Key 3 is set before key 1 on purpose: the record must still list 1 first.
    app.SetIntSetting(3, 7);
    app.SetIntSetting(1, 2);
    const std::string saved = Saved(app);
    EXPECT_EQ(Hex(saved), kSavedRecord);
    WriteFuzzSeed("frame_settings", "saved", saved);

    TestApp loaded(m_Log);
    ASSERT_TRUE(Load(loaded, saved));
    EXPECT_EQ(loaded.GetIntSettings(), (std::map<int32_t, int32_t>{{1, 2}, {3, 7}}));
    EXPECT_EQ(loaded.GetFXVolume(), 100);
    EXPECT_EQ(loaded.GetMusicVolume(), 80);
    // Saving the loaded app again must give the same bytes, which covers the window flag as well.
    EXPECT_EQ(Saved(loaded), saved);
}

TEST_F(FrameTest, LoadSettingsClearsFirstAndRefusesForeignOrMalformedChunks) {
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t skip;
        bool badChunk;
    };
    const std::string windowChunk = Bytes({0x01, 0xF1, 4, 0, 0, 0, 1, 0, 0, 0});
    // A count of 0xFFFFFFFF in a payload of 28 bytes.
    const std::string hugeCount =
        Bytes({0x00, 0xF1, 28, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}) + std::string(24, '\x01');
    // 28 bytes announced, 10 there, behind 20 bytes the caller read before.
    const std::string cut =
        std::string(20, 'x') + Bytes({0x00, 0xF1, 28, 0, 0, 0, 1, 0, 0, 0}) + std::string(6, 'y');
    // The first chunk is valid and holds no integers and the volumes 100 and 80; only the window
    // chunk, with 2 bytes, is too short.
    const std::string shortWindow = Bytes({0x00, 0xF1, 12, 0, 0, 0,    0,    0, 0, 0, 100, 0, 0,
                                           0,    80,   0,  0, 0, 0x01, 0xF1, 2, 0, 0, 0,   1, 0});
    // Three bytes cannot even hold the count.
    const std::string shortPayload = Bytes({0x00, 0xF1, 3, 0, 0, 0, 0, 0, 0});
    // A missing or foreign first chunk is refused without a log line; only a chunk of the right
    // kind with bad contents logs the error.
    const Case cases[] = {
        {"window chunk first", windowChunk, 0, false},
        {"empty", "", 0, false},
        {"huge count", hugeCount, 0, true},
        {"cut behind other bytes", cut, 20, true},
        {"payload under 4 bytes", shortPayload, 0, true},
        {"window payload under 4 bytes", shortWindow, 0, true},
    };
    TestApp app(m_Log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // &c - cases is the row's index, so the seeds are named bad-0 to bad-5 and depend on the
        // order of the rows.
        WriteFuzzSeed("frame_settings", std::string("bad-") + std::to_string(&c - cases), c.bytes);
        // These values differ from the defaults, so the checks below can tell that a refused load
        // has still cleared the integers and put the volumes back to 100 and 80.
        app.SetIntSetting(5, 5);
        app.SetString("FX.Volume", "50");
        app.SetString("Music.Volume", "60");
        m_Viewer.Clear();
        EXPECT_FALSE(Load(app, c.bytes, c.skip));
        EXPECT_TRUE(app.GetIntSettings().empty());
        EXPECT_EQ(app.GetFXVolume(),
                  c.name == std::string("window payload under 4 bytes") ? 100 : 100);
        EXPECT_EQ(app.GetMusicVolume(), 80);
        EXPECT_EQ(Contains(m_Viewer.Lines(), "[Error]Framework::LoadSettings bad settings chunk\n"),
                  c.badChunk);
    }
}

TEST_F(FrameTest, ASettingsRecordCutAtEveryByteIsRefused) {
    TestApp app(m_Log);
    app.SetIntSetting(3, 7);
    app.SetIntSetting(1, 2);
    const std::string saved = Saved(app);
    TestApp loaded(m_Log);
    // One app takes all the cuts, from 0 to 43 bytes. At 34 bytes the first chunk is complete and
    // the window chunk is missing, and that is refused too.
    for (size_t size = 0; size < saved.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(Load(loaded, saved.substr(0, size)));
    }
    // The same app must still accept the full record after all the refusals.
    EXPECT_TRUE(Load(loaded, saved));
}

TEST_F(FrameTest, ASaveIntoAStreamThatRefusesWritesFailsWithoutTheWindowChunk) {
    TestApp app(m_Log);
    RefusingStream stream;
    EXPECT_FALSE(app.SaveSettings(stream));
    for (const std::string& attempt : stream.attempts) {
        // 01 F1 is how the id 0xF101 looks in the stream; once the first chunk has failed, the
        // second must not be tried.
        EXPECT_EQ(attempt.find(Bytes({0x01, 0xF1})), std::string::npos);
    }
}

TEST_F(FrameTest, AStoredWindowFlagSwitchesOnlyAFullScreenRenderer) {
    struct Case {
        uint8_t stored;
        bool rendererWindowed;
        bool toggles;
    };
    // Only a stored 1 that meets a full-screen renderer switches. A stored 0 never moves a
    // windowed renderer to full screen.
    const Case cases[] = {{1, false, true}, {1, true, false}, {0, false, false}, {0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.rendererWindowed ? " windowed" : " full"));
        TestApp app(m_Log);
        app.SetRenderer(kRecordingRendererFile);
        m_Renderer->windowed = c.rendererWindowed;
        m_Log.clear();
        // The smallest valid record: a first chunk of 12 bytes with the count 0 and both volumes,
        // then the window chunk with the flag under test.
        std::string record = Bytes({0x00, 0xF1, 12, 0, 0,    0,    0, 0, 0, 0, 100,      0, 0, 0,
                                    80,   0,    0,  0, 0x01, 0xF1, 4, 0, 0, 0, c.stored, 0, 0, 0});
        EXPECT_TRUE(Load(app, record));
        EXPECT_EQ(Contains(m_Log, "ToggleFullscreen"), c.toggles);
        // The app reports the stored flag even where the renderer was left as it was.
        EXPECT_EQ(app.IsWindowed(), c.stored == 1);
    }
}

class ConfigTest : public AudioTest {
protected:
    void WriteConfig(const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed when this statement ends
        // and ReadConfig sees the whole text. Opening it again replaces the earlier content.
        std::ofstream(ProgramFile("brakko.cfg"), std::ios::binary) << text;
    }
};

TEST_F(ConfigTest, TheRendererIsUsedAsWrittenAndWindowedOnlyForYesOrTheSwitch) {
    struct Case {
        const char* windowed;
        const char* line;
        uint8_t flag;
    };
    // The comparison minds the case: "yes" does not make the app windowed, "Yes" does. The
    // switches override the file, -w towards windowed and /f towards full screen, and with both
    // given the flag is 1.
    const Case cases[] = {{"yes", "q", 0},
                          {"yes", "q -w", 1},
                          {"Yes", "q", 1},
                          {"Yes", "q /f", 0},
                          {"YES", "q -f -w", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.windowed) + " " + c.line);
        WriteConfig(std::string("<BrakkoConfig><Renderer Windowed=\"") + c.windowed +
                    "\" Depth=\"32\">gl.so</Renderer></BrakkoConfig>");
        plat::test::SetCommandLine(c.line);
        TestApp app(m_Log);
        // The switches must be parsed before ReadConfig, which takes them into account for the
        // window flag.
        app.ParseCommandLine();
        m_Viewer.Clear();
        app.ReadConfig();
        // The file says gl.so and the log says gl.dll: the extension is replaced before the
        // library is loaded.
        EXPECT_TRUE(
            Contains(m_Viewer.Lines(), "Framework::LoadPlugin gl.dll could not be loaded\n"));
        EXPECT_EQ(app.GetRenderer(), nullptr);
        EXPECT_EQ(app.GetDepth(), 32);
        EXPECT_EQ(SavedWindowedFlag(app), c.flag);
    }
    plat::test::SetCommandLine("");
}

TEST_F(ConfigTest, SoundMusicAndInputLoadWithoutARenderer) {
    // BrakkoConfig is also found below another root element. The names carry a foreign extension
    // or none, and the libraries load all the same.
    WriteConfig("<Settings><BrakkoConfig><Sound>fake_sound.so</Sound><Music>fake_music</Music>"
                "<Input>scripted_input.x</Input></BrakkoConfig></Settings>");
    TestApp app(m_Log);
    app.ReadConfig();
    EXPECT_NE(app.GetSound(), nullptr);
    // A silent sound would also be non-null but is not registered as a service, so this is what
    // proves that the plug-in was loaded.
    EXPECT_EQ(VQ::GetEnvironment()->GetService("Sound"),
              static_cast<VQ::IService*>(app.GetSound()));
    EXPECT_NE(app.GetMusic(), nullptr);
    EXPECT_EQ(VQ::GetEnvironment()->GetService("Music"), app.GetMusic());
    EXPECT_NE(app.GetInput(), nullptr);
    // Without a Renderer element to give a depth it is 16.
    EXPECT_EQ(app.GetDepth(), 16);
}

TEST_F(ConfigTest, AMissingFileLoadsAndLogsNothing) {
    TestApp app(m_Log);
    m_Viewer.Clear();
    app.ReadConfig();
    EXPECT_TRUE(m_Viewer.Lines().empty());
    EXPECT_EQ(app.GetSound(), nullptr);
    EXPECT_EQ(app.GetMusic(), nullptr);
    EXPECT_EQ(app.GetInput(), nullptr);
    EXPECT_EQ(SavedWindowedFlag(app), 1);
}

TEST_F(AudioTest, EachWayOfLoadingTheSoundEndsInThePlugInOrTheSilentSound) {
    struct Case {
        const char* library;
        bool failInit;
        CallLog calls;
        bool plugin;
    };
    // The sound is registered only after Init succeeds, so a failed one is released without having
    // been a service. FrameEvent(2) comes in every row, whatever the outcome.
    const Case cases[] = {
        {kFakeSoundFile,
         false,
         {"Sound.Init(env, null, 16)", "Env(1, Sound)", "FrameEvent(2)"},
         true},
        {kFakeSoundFile,
         true,
         {"Sound.Init(env, null, 16)", "Sound.Release", "FrameEvent(2)"},
         false},
        {"missing.dll", false, {"FrameEvent(2)"}, false},
        {kNoExportFile, false, {"FrameEvent(2)"}, false},
        {kNullInterfaceFile, false, {"FrameEvent(2)"}, false},
        {nullptr, false, {"FrameEvent(2)"}, false},
    };
    TestApp app(m_Log);
    FrameEventRecorder events(m_Log);
    app.FrameEvents().AddListener(&events);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library != nullptr ? c.library : "(null)");
        // Each row starts from the silent sound, and the log is cleared after this so that the
        // release of the last plug-in is not counted.
        app.LoadSound(nullptr);
        m_Sound->failInit = c.failInit;
        m_Log.clear();
        Brakko::BSound* const loaded = app.LoadSound(c.library);
        EXPECT_EQ(m_Log, c.calls);
        EXPECT_EQ(loaded != nullptr, c.plugin);
        // A failed load returns null, yet GetSound still gives the silent sound, so callers of
        // GetSound need no null check after it.
        EXPECT_EQ(app.GetSound(), c.plugin ? loaded : Brakko::BNullSound::Instance());
        EXPECT_EQ(VQ::GetEnvironment()->GetService("Sound"),
                  c.plugin ? static_cast<VQ::IService*>(loaded) : nullptr);
    }
    m_Log.clear();
    app.LoadSound(kFakeSoundFile);
    app.LoadSound(nullptr);
    // On unloading, the service is removed before the plug-in is released, so a lookup cannot find
    // a sound that is already gone.
    EXPECT_EQ(m_Log, (CallLog{"Sound.Init(env, null, 16)", "Env(1, Sound)", "FrameEvent(2)",
                              "Env(2, Sound)", "Sound.Release", "FrameEvent(2)"}));
    app.FrameEvents().RemoveListener(&events);
}

TEST_F(AudioTest, EachWayOfLoadingTheMusicEndsInThePlugInTheSilentMusicOrNone) {
    // Unlike sound, music has three outcomes: a library that cannot be used leaves null, while a
    // failed Init or a null name leaves the silent music.
    enum Held { kPlugin, kSilent, kNone };
    struct Case {
        const char* library;
        bool failInit;
        CallLog calls;
        Held held;
    };
    // Music is registered before Init, so a failed Init has to remove the service again, and it
    // sends no FrameEvent(9). The null row logs nothing because the reset in the loop has already
    // put the silent music in place.
    const Case cases[] = {
        {kFakeMusicFile,
         false,
         {"Env(1, Music)", "Music.Init(env, null)", "FrameEvent(9)"},
         kPlugin},
        {kFakeMusicFile,
         true,
         {"Env(1, Music)", "Music.Init(env, null)", "Music.Release", "Env(2, Music)"},
         kSilent},
        {"missing.dll", false, {"FrameEvent(9)"}, kNone},
        {kNoExportFile, false, {"FrameEvent(9)"}, kNone},
        {kNullInterfaceFile, false, {"FrameEvent(9)"}, kNone},
        {nullptr, false, {}, kSilent},
    };
    TestApp app(m_Log);
    FrameEventRecorder events(m_Log);
    app.FrameEvents().AddListener(&events);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library != nullptr ? c.library : "(null)");
        // Starting from the silent music shows that the null of the kNone rows comes from the call
        // under test.
        app.LoadMusic(nullptr);
        m_Music->failInit = c.failInit;
        m_Log.clear();
        Brakko::BMusic* const loaded = app.LoadMusic(c.library);
        EXPECT_EQ(m_Log, c.calls);
        EXPECT_EQ(loaded != nullptr, c.held == kPlugin);
        EXPECT_EQ(app.GetMusic(), c.held == kPlugin   ? loaded
                                  : c.held == kSilent ? Brakko::BNullMusic::Instance()
                                                      : nullptr);
        EXPECT_EQ(VQ::GetEnvironment()->GetService("Music"), c.held == kPlugin ? loaded : nullptr);
    }
    app.FrameEvents().RemoveListener(&events);
}

TEST_F(AudioTest, TheVolumeSettingsReachThePlugInsByTheirExactKeys) {
    TestApp app(m_Log);
    app.LoadSound(kFakeSoundFile);
    app.LoadMusic(kFakeMusicFile);
    m_Log.clear();
    app.SetString("FX.Volume", "50");
    // A key in other case is stored without reaching the plug-in: no second SetVolume is logged
    // and the volume stays 50, not 20.
    app.SetString("fx.volume", "20");
    app.SetString("Music.Volume", "60");
    EXPECT_EQ(m_Log, (CallLog{"Sound.SetVolume(50, 1)", "Music.SetVolume(60)"}));
    EXPECT_EQ(app.GetFXVolume(), 50);
    EXPECT_EQ(app.GetMusicVolume(), 60);
}

TEST_F(AudioTest, ReleaseServicesLetsGoOfSoundThenMusicThenInput) {
    TestApp app(m_Log);
    app.LoadSound(kFakeSoundFile);
    app.LoadMusic(kFakeMusicFile);
    app.LoadInput(kScriptedInputFile);
    m_Log.clear();
    app.ReleaseServices();
    // Here each plug-in is released before its service is removed, the reverse of the order when
    // LoadSound replaces a sound.
    EXPECT_EQ(m_Log, (CallLog{"Sound.Release", "Env(2, Sound)", "Music.Release", "Env(2, Music)",
                              "Input.Release"}));
    // After this both are null, without silent objects in their place.
    EXPECT_EQ(app.GetSound(), nullptr);
    EXPECT_EQ(app.GetMusic(), nullptr);
    m_Log.clear();
    // A second call finds nothing left to release, so it may be repeated.
    app.ReleaseServices();
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(FrameTest, TheDefaultLanguageIsTheUsersPrimaryLanguage) {
    // LC_ALL overrides the other locale variables, so the result does not depend on the machine's
    // settings. It is set before the app is built.
    const ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    TestApp app(m_Log);
    // 0x07 is the primary language id of German; the country part of de_DE is left out.
    EXPECT_EQ(app.GetDefaultLanguage(), 0x07u);
    // Without a text table there is no language to choose.
    EXPECT_FALSE(app.SetLanguage(7));
    EXPECT_EQ(app.NextLanguage(7), 7u);
    EXPECT_EQ(app.PreviousLanguage(7), 7u);
}

} // namespace
} // namespace quarnel::test
