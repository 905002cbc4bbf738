/*
 * Runs the registry helpers against the platform layer's registry and checks both their results
 * and what they leave behind. Most tests write a value with one helper or a raw registry call and
 * read it back through Read. The folder and shortcut tests set environment variables and temporary
 * folders first, then reset the registry where shell folders are asked for. Those changes are
 * scoped to the test, apart from the current directory, which has to be put back by hand.
 */
#include "frame/RegistryUtils.h"
#include "WindowLayerSupport.h"
#include "platform/folders.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <filesystem>

namespace quarnel::test {
namespace {

using namespace Brakko;

using RegistryUtilsTest = WindowLayerTest;

constexpr const char* kKey = "Software\\Quarnel Tests";

// Turns failure of any kind into "<missing>", so a text too long for the 260 bytes looks the same
// as an absent one. A null name reads the key's default value.
std::string Read(plat::HKEY root, const char* key, const char* name) {
    char text[260];
    return ReadRegistryString(root, key, name, text) ? text : "<missing>";
}

TEST_F(RegistryUtilsTest, TextsKeepTheirTerminatorAndExpandOnRead) {
    ASSERT_TRUE(WriteRegistryString(plat::HKEY_CURRENT_USER, kKey, "Name", "value"));
    plat::HKEY key = nullptr;
    ASSERT_EQ(plat::RegOpenKeyExA(plat::HKEY_CURRENT_USER, kKey, 0, plat::KEY_READ, &key), 0);
    plat::DWORD size = 0;
    // With no data buffer the call reports only the stored size: five characters of "value" and
    // the terminator make 6.
    plat::RegQueryValueExA(key, "Name", nullptr, nullptr, nullptr, &size);
    EXPECT_EQ(size, 6u);
    const std::string expandable = "%HOME%/x";
    // The size counts the terminator: "%HOME%/x" has eight characters, so 9 bytes are stored.
    plat::RegSetValueExA(key, "Expand", 0, plat::REG_EXPAND_SZ,
                         reinterpret_cast<const plat::BYTE*>(expandable.c_str()), 9);
    plat::RegCloseKey(key);
    // HOME is set only after the text was stored, so the expected path can come only from
    // expansion during the read.
    const ScopedEnv home("HOME", "/home/tester");
    EXPECT_EQ(Read(plat::HKEY_CURRENT_USER, kKey, "Expand"), "/home/tester/x");
    EXPECT_EQ(Read(plat::HKEY_CURRENT_USER, kKey, "Name"), "value");
    EXPECT_EQ(Read(plat::HKEY_CURRENT_USER, kKey, "Absent"), "<missing>");
    // Without a text only the key is made.
    EXPECT_TRUE(WriteRegistryString(plat::HKEY_CURRENT_USER, "Software\\Made", "x", nullptr));
    EXPECT_TRUE(IsRegistryKeyEmpty(plat::HKEY_CURRENT_USER, "Software\\Made"));
}

TEST_F(RegistryUtilsTest, TextsThatDoNotFit260CharactersGiveFalse) {
    struct Case {
        size_t length;
        bool terminated;
        bool fits;
    };
    // The buffer holds 259 characters and a terminator. 259 bytes stored without a terminator
    // still fit because the reader adds one; 260 characters fail whether or not a terminator was
    // stored.
    for (const Case& c : {Case{259, true, true}, Case{259, false, true}, Case{260, false, false},
                          Case{260, true, false}}) {
        const std::string text(c.length, 'a');
        // The binary writer lets the test choose the exact byte count, which a text writer would
        // not. Reading length + 1 bytes stays within the string, since c_str() ends in a
        // terminator.
        WriteRegistryBinary(plat::HKEY_CURRENT_USER, kKey, "Long", text.c_str(),
                            static_cast<plat::DWORD>(c.length + (c.terminated ? 1 : 0)));
        char out[260];
        EXPECT_EQ(ReadRegistryString(plat::HKEY_CURRENT_USER, kKey, "Long", out), c.fits)
            << c.length << " " << c.terminated;
        // A failed read must still leave an empty, terminated text; out is not initialised here,
        // so this line relies on it.
        EXPECT_EQ(std::string(out), c.fits ? text : "");
    }
    // An expansion beyond 259 characters as well.
    const ScopedEnv longValue("QUARNEL_LONG", std::string(300, 'b').c_str());
    plat::HKEY key = nullptr;
    plat::RegOpenKeyExA(plat::HKEY_CURRENT_USER, kKey, 0, plat::KEY_ALL_ACCESS, &key);
    // The stored text is short, 14 characters and a terminator, and fits easily. Only its
    // expansion to 300 characters is too long, so the length has to be checked after expanding.
    plat::RegSetValueExA(key, "Grows", 0, plat::REG_EXPAND_SZ,
                         reinterpret_cast<const plat::BYTE*>("%QUARNEL_LONG%"), 15);
    plat::RegCloseKey(key);
    EXPECT_EQ(Read(plat::HKEY_CURRENT_USER, kKey, "Grows"), "<missing>");
}

TEST_F(RegistryUtilsTest, DwordsAndBinaries) {
    const plat::DWORD value = 0x01020304;
    WriteRegistryBinary(plat::HKEY_CURRENT_USER, kKey, "Four", &value, 4);
    WriteRegistryBinary(plat::HKEY_CURRENT_USER, kKey, "Eight", "12345678", 8);
    // Starts at a value that is neither the stored one nor 0, so that both the successful read and
    // the clearing on failure show.
    plat::DWORD out = 99;
    EXPECT_TRUE(ReadRegistryDWORD(plat::HKEY_CURRENT_USER, kKey, "Four", &out));
    EXPECT_EQ(out, value);
    // Eight bytes are not a DWORD: the read fails and sets the result to 0 instead of leaving the
    // earlier value.
    EXPECT_FALSE(ReadRegistryDWORD(plat::HKEY_CURRENT_USER, kKey, "Eight", &out));
    EXPECT_EQ(out, 0u);
    char buffer[4];
    EXPECT_FALSE(ReadRegistryBinary(plat::HKEY_CURRENT_USER, kKey, "Eight", buffer, 4));
    EXPECT_TRUE(DeleteRegistryValue(plat::HKEY_CURRENT_USER, kKey, "Eight"));
    EXPECT_FALSE(DeleteRegistryValue(plat::HKEY_CURRENT_USER, "Software\\Nowhere", "Eight"));
}

// The count is kept as decimal text. Decrementing answers true once nothing is left: 2 to 1 gives
// false, 1 to 0 gives true and removes the key, and a counter that is already gone gives true as
// well.
TEST_F(RegistryUtilsTest, CountersCountUpAndRemoveTheirKey) {
    EXPECT_EQ(IncrementRegistryCounter("QuarnelTest", "Uses", true), 1);
    EXPECT_EQ(IncrementRegistryCounter("QuarnelTest", "Uses", true), 2);
    EXPECT_EQ(Read(plat::HKEY_CURRENT_USER, "Software\\QuarnelTest", "Uses"), "2");
    EXPECT_FALSE(DecrementRegistryCounter("QuarnelTest", "Uses", true));
    EXPECT_TRUE(DecrementRegistryCounter("QuarnelTest", "Uses", true));
    plat::HKEY key = nullptr;
    EXPECT_EQ(plat::RegOpenKeyExA(plat::HKEY_CURRENT_USER, "Software\\QuarnelTest", 0,
                                  plat::KEY_READ, &key),
              plat::ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(DecrementRegistryCounter("QuarnelTest", "Uses", true));
    // The all-users counter lives under HKEY_LOCAL_MACHINE.
    EXPECT_EQ(IncrementRegistryCounter("QuarnelTest", "Uses", false), 1);
    EXPECT_EQ(Read(plat::HKEY_LOCAL_MACHINE, "Software\\QuarnelTest", "Uses"), "1");
}

TEST_F(RegistryUtilsTest, DocumentTypesAndDeletion) {
    EXPECT_TRUE(RegisterDocumentType(".qlv", "QuarnelLevel", "q.exe,1", "q.exe \"%1\""));
    // The type name is compared without regard to case.
    EXPECT_TRUE(IsDocumentTypeRegistered(".qlv", "quarnellevel"));
    EXPECT_FALSE(IsDocumentTypeRegistered(".qlv", "Other"));
    // The command is the default value of its key, hence the null name. The "%1" must come back
    // unchanged.
    EXPECT_EQ(Read(plat::HKEY_CLASSES_ROOT, "QuarnelLevel.Document\\shell\\open\\command", nullptr),
              "q.exe \"%1\"");
    EXPECT_TRUE(UnregisterDocumentType(".qlv", "QuarnelLevel"));
    EXPECT_FALSE(UnregisterDocumentType(".qlv", "QuarnelLevel"));
    // Unregistering takes the extension's link away but leaves the document's own key, with its
    // shell sub-keys, in place. The deletion below depends on that.
    EXPECT_EQ(Read(plat::HKEY_CLASSES_ROOT, "QuarnelLevel.Document", nullptr), "QuarnelLevel");
    // A key with sub-keys stays.
    EXPECT_FALSE(DeleteRegistryKey(plat::HKEY_CLASSES_ROOT, "QuarnelLevel.Document"));
}

TEST_F(RegistryUtilsTest, ReRegisteringAnUninstallEntryDropsItsOtherValues) {
    constexpr const char* kEntry =
        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quarnel";
    // With neither name nor text this makes only the parent key, under which the entry is then
    // registered.
    WriteRegistryString(plat::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                        nullptr, nullptr);
    ASSERT_TRUE(RegisterUninstallEntry("Quarnel", "Quarnel 1", "un.exe"));
    // A value that the registration itself does not write; it must be gone after the second call,
    // which shows that the entry is rebuilt and not merely overwritten.
    WriteRegistryString(plat::HKEY_LOCAL_MACHINE, kEntry, "Extra", "x");
    ASSERT_TRUE(RegisterUninstallEntry("Quarnel", "Quarnel 2", "un2.exe"));
    EXPECT_EQ(Read(plat::HKEY_LOCAL_MACHINE, kEntry, "DisplayName"), "Quarnel 2");
    EXPECT_EQ(Read(plat::HKEY_LOCAL_MACHINE, kEntry, "UninstallString"), "un2.exe");
    EXPECT_EQ(Read(plat::HKEY_LOCAL_MACHINE, kEntry, "Extra"), "<missing>");
}

TEST_F(RegistryUtilsTest, ShellFoldersComeFromTheXdgFolders) {
    const ScopedEnv home("HOME", "/home/tester");
    // The XDG rules ignore relative paths. The user's data folder therefore falls back to
    // .local/share under HOME, and the first usable entry of XDG_DATA_DIRS is /opt/share, not rel.
    const ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
    const ScopedEnv dirs("XDG_DATA_DIRS", "rel:/opt/share:/usr/share");
    const TempDir config;
    const ScopedEnv configHome("XDG_CONFIG_HOME", config.Path().c_str());
    WriteFileBytes(config.File("user-dirs.dirs"),
                   "# made by a test\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    // The reset comes after the variables and user-dirs.dirs are in place and before the first
    // folder is asked for.
    plat::test::ResetRegistry();
    EXPECT_EQ(GetShellFolder("AppData", true), "/home/tester/.local/share");
    EXPECT_EQ(GetProgramsFolder(true), "/home/tester/.local/share/applications");
    EXPECT_EQ(GetShellFolder("Desktop", true), "/home/tester/Schreibtisch");
    EXPECT_EQ(GetShellFolder("AppData", false), "/opt/share");
    EXPECT_EQ(GetProgramsFolder(false), "/opt/share/applications");
    EXPECT_EQ(GetShellFolder("Desktop", false), "");
}

// A missing final backslash is added and an existing one is not doubled. An empty value stays
// empty, as a lone backslash would name the root of the drive.
TEST_F(RegistryUtilsTest, WindowsPathGetsOneBackslash) {
    constexpr const char* kVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
    WriteRegistryString(plat::HKEY_LOCAL_MACHINE, kVersion, "ProgramFilesDir", "C:\\Programs");
    WriteRegistryString(plat::HKEY_LOCAL_MACHINE, kVersion, "Ends", "C:\\x\\");
    WriteRegistryString(plat::HKEY_LOCAL_MACHINE, kVersion, "Empty", "");
    EXPECT_EQ(GetWindowsPath("ProgramFilesDir"), "C:\\Programs\\");
    EXPECT_EQ(GetWindowsPath("Ends"), "C:\\x\\");
    EXPECT_EQ(GetWindowsPath("Empty"), "");
}

TEST_F(RegistryUtilsTest, WithoutAProgramsFolderNothingIsTouched) {
    // With both variables empty there is no base for the user's programs folder.
    const ScopedEnv home("HOME", "");
    const ScopedEnv data("XDG_DATA_HOME", "");
    plat::test::ResetRegistry();
    ASSERT_EQ(GetProgramsFolder(true), "");
    char before[4096] = {};
    plat::GetCurrentDirectoryA(sizeof before, before);
    EXPECT_FALSE(CreateProgramsSubfolder("QuarnelNowhere", true));
    EXPECT_FALSE(CreateProgramsShortcut("Quarnel", "/q", nullptr, nullptr, 0, true));
    EXPECT_FALSE(CreateDesktopShortcut("Quarnel", "/q", nullptr, 0, true));
    // Joining an empty folder with "/" and a name would give a path in the root directory, so
    // these are the places where a stray folder or link would turn up.
    EXPECT_FALSE(std::filesystem::exists("/QuarnelNowhere"));
    EXPECT_FALSE(std::filesystem::exists("/Quarnel.lnk"));
    char after[4096] = {};
    plat::GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(before, after);
}

TEST_F(RegistryUtilsTest, ProgramsSubfolderIsMadeAndEntered) {
    const TempDir data;
    const ScopedEnv dataHome("XDG_DATA_HOME", data.Path().c_str());
    plat::test::ResetRegistry();
    std::filesystem::create_directory(data.File("applications"));
    char before[4096] = {};
    plat::GetCurrentDirectoryA(sizeof before, before);
    EXPECT_TRUE(CreateProgramsSubfolder("Quarnel", true));
    EXPECT_TRUE(std::filesystem::is_directory(data.File("applications/Quarnel")));
    // Found on the second call, which enters it and leaves it current.
    EXPECT_TRUE(CreateProgramsSubfolder("Quarnel", true));
    EXPECT_EQ(std::filesystem::current_path(),
              std::filesystem::path(data.File("applications/Quarnel")));
    // The current directory belongs to the whole process. Without this, later tests would start in
    // a folder that TempDir removes.
    plat::SetCurrentDirectoryA(before);
}

TEST_F(RegistryUtilsTest, ShortcutsAreDesktopEntries) {
    const TempDir folder;
    ASSERT_TRUE(CreateShortcut(folder.Path().c_str(), "Quarnel", "C:\\q.exe", "C:\\q.ico", 2,
                               "-w \"level 1\""));
    // In Exec one backslash becomes four: doubled once for the quoted argument and once more for
    // the entry's text. Path and Icon are plain texts and are doubled once. Path is the target's
    // folder, and the arguments keep their own quotes.
    EXPECT_EQ(ReadFileBytes(folder.File("Quarnel.lnk")),
              "[Desktop Entry]\nType=Application\nName=Quarnel\n"
              "Exec=\"C:\\\\\\\\q.exe\" -w \"level 1\"\nPath=C:\\\\\nIcon=C:\\\\q.ico\n"
              "X-Icon-Index=2\n");
    // No text can add a line; the old link stays when the save fails.
    ASSERT_TRUE(
        CreateShortcut(folder.Path().c_str(), "Two", "/opt/q\nIcon=evil", nullptr, 0, "%u\r\nx"));
    // Line breaks become the two-character escapes \n and \r, and "%" is doubled because a single
    // one starts a field code in Exec. Without an icon, both icon lines are left out.
    EXPECT_EQ(ReadFileBytes(folder.File("Two.lnk")),
              "[Desktop Entry]\nType=Application\nName=Two\n"
              "Exec=\"/opt/q\\nIcon=evil\" %%u\\r\\nx\nPath=/opt/\n");
    // A folder under the temporary file's name keeps that file from being opened for writing, so
    // the save fails before the link is replaced.
    std::filesystem::create_directory(folder.File("Two.lnk.tmp"));
    EXPECT_FALSE(CreateShortcut(folder.Path().c_str(), "Two", "/other", nullptr, 0, nullptr));
    EXPECT_NE(ReadFileBytes(folder.File("Two.lnk")).find("/opt/q"), std::string::npos);
    EXPECT_FALSE(CreateShortcut("", "Three", "/q", nullptr, 0, nullptr));
}

} // namespace
} // namespace quarnel::test
