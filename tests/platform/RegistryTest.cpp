/*
 * Exercises the registry calls first in memory and then with a store file behind them. Keys are
 * created, written and read back through small fixture helpers, and the registry, which the whole
 * process shares, is reset around each test. The store tests attach a file in a temporary folder,
 * read it from a second process, and then offer cut, lengthened and too widely readable copies. A
 * store has to be attached before its contents can be seen, and a reset comes first where the test
 * must prove that data came from the file.
 */
#include "platform/registry.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/ProcessProbes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

namespace plat {
namespace {

using quarnel::test::TempDir;

class RegistryTest : public ::testing::Test {
protected:
    RegistryTest() { test::ResetRegistry(); }
    ~RegistryTest() override { test::ResetRegistry(); }

    // Opens the key or creates it with its missing parents; the disposition tells which of the two
    // happened. The caller closes the handle, which stays null if the call fails.
    static HKEY Create(HKEY root, const char* path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, disposition),
                  0);
        return key;
    }
    static LONG SetText(HKEY key, const char* name, const std::string& text) {
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1));
    }
    // Opens, reads and closes in one go, and returns a marker text where the key or the value is
    // missing. A value of more than 63 bytes also reads as "<no value>".
    static std::string Text(HKEY root, const char* path, const char* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != 0) {
            return "<no key>";
        }
        char buffer[64] = {};
        // The last byte is held back and stays zero, so the text ends even if the stored data has
        // no terminator.
        DWORD size = sizeof buffer - 1;
        const LONG result =
            RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        return result == 0 ? buffer : "<no value>";
    }
};

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepIt) {
    DWORD disposition = 0;
    const HKEY key = Create(HKEY_CURRENT_USER, "Software\\MixedCase\\Leaf", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(SetText(key, "Value", "first"), 0);
    // A null name writes the key's default value, which is read back below under the empty name.
    EXPECT_EQ(SetText(key, nullptr, "default"), 0);
    RegCloseKey(key);
    RegCloseKey(Create(HKEY_CURRENT_USER, "SOFTWARE\\mixedcase\\LEAF", &disposition));
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "software\\MIXEDCASE\\leaf", "VALUE"), "first");
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "Software\\MixedCase\\Leaf", ""), "default");
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "Software\\MixedCase\\Leaf", ""), "<no key>");
    // The stored form keeps the first spelling.
    EXPECT_NE(test::RegistryStoreBytes().find("MixedCase"), std::string::npos);
}

TEST_F(RegistryTest, ErrorsAreThoseOfTheOriginalPlatform) {
    // The handle is that of Child; Parent is only made on the way to it.
    const HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Parent\\Child");
    SetText(parent, "v", "12345");
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Missing", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    // A key that still has a subkey is not deleted. Once Child is gone, the same call succeeds
    // below.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Parent"), ERROR_ACCESS_DENIED);
    char small[3];
    DWORD size = sizeof small;
    EXPECT_EQ(
        RegQueryValueExA(parent, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
        ERROR_MORE_DATA);
    // The size comes back as what the value needs, five digits and the terminator, not as the 3
    // bytes offered.
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(RegDeleteValueA(parent, "absent"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Parent\\Child"), 0);
    // A handle to a deleted key fails from then on.
    EXPECT_EQ(SetText(parent, "v", "x"), ERROR_KEY_DELETED);
    // Deleting the key did not close its handle: it still has to be closed once, and the second
    // close finds it invalid.
    EXPECT_EQ(RegCloseKey(parent), 0);
    EXPECT_EQ(RegCloseKey(parent), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Parent"), 0);
    // Both start at 9, so the zeros below must have been written by the call.
    DWORD subKeys = 9;
    DWORD values = 9;
    EXPECT_EQ(RegQueryInfoKeyA(HKEY_CLASSES_ROOT, nullptr, nullptr, nullptr, &subKeys, nullptr,
                               nullptr, &values, nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(subKeys + values, 0u);
}

class RegistryStoreTest : public RegistryTest {
protected:
    // The folders between the temporary one and the file do not exist yet; attaching the store and
    // saving must make them.
    std::string StorePath() const { return m_Folder.Path() + "/config/quarnel/registry"; }
    TempDir m_Folder;
};

TEST_F(RegistryStoreTest, ASecondProcessReadsWhatWasStored) {
    ASSERT_TRUE(RegistryUseStore(StorePath().c_str()));
    const HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Stored");
    SetText(key, "Greeting", "hallo");
    RegCloseKey(key);
    // File and folder are for their owner alone. The next test shows that a store others can read
    // is refused.
    EXPECT_EQ(std::filesystem::status(StorePath()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::filesystem::status(m_Folder.Path() + "/config/quarnel").permissions(),
              std::filesystem::perms::owner_all);
    // Seeded folders are made at each start, never stored.
    EXPECT_EQ(quarnel::test::ReadFileBytes(StorePath()).find("AppData"), std::string::npos);

    const std::string path = StorePath();
    // Only the second process is wanted here: no limit (SIZE_MAX is RLIM_INFINITY).
    const int seen = quarnel::test::RunWithDataLimit(SIZE_MAX, [&path] {
        // Drops what the second process holds in memory, so that "hallo" can only come from the
        // file.
        test::ResetRegistry();
        return RegistryUseStore(path.c_str()) &&
                       Text(HKEY_LOCAL_MACHINE, "SOFTWARE\\stored", "greeting") == "hallo"
                   ? 7
                   : 1;
    });
    // Seven stands for success, so that a plain exit with 0 cannot pass for it.
    EXPECT_EQ(seen, 7);
}

TEST_F(RegistryStoreTest, DamagedOrForeignStoresAreIgnoredWithOneDiagnostic) {
    const HKEY key = Create(HKEY_CURRENT_USER, "Software\\Cut");
    SetText(key, "v", "1");
    RegCloseKey(key);
    const std::string whole = test::RegistryStoreBytes();
    // Takes each proper prefix, from no bytes at all to one byte short of the whole.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(test::RegistryLoadBytes(whole.data(), cut)) << cut;
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << cut << ": " << said;
    }
    // The refused loads left the keys in memory as they were.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "Software\\Cut", "v"), "1");
    EXPECT_TRUE(test::RegistryLoadBytes(whole.data(), whole.size()));
    EXPECT_FALSE(test::RegistryLoadBytes((whole + "x").data(), whole.size() + 1));

    std::filesystem::create_directories(m_Folder.Path() + "/config/quarnel");
    ASSERT_TRUE(quarnel::test::WriteFileBytes(StorePath(), whole));
    std::filesystem::permissions(
        StorePath(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                         std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    // Empties the registry first, so that a key found afterwards would have to come from the
    // refused file.
    test::ResetRegistry();
    EXPECT_FALSE(RegistryUseStore(StorePath().c_str()));
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "Software\\Cut", "v"), "<no key>");
    // Nothing was written over it.
    RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\After"));
    EXPECT_EQ(quarnel::test::ReadFileBytes(StorePath()), whole);

    // A damaged file of the user's is ignored and replaced by the next save.
    std::filesystem::permissions(StorePath(), std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_write);
    ASSERT_TRUE(quarnel::test::WriteFileBytes(StorePath(), whole.substr(0, whole.size() - 2)));
    // Unlike the file that others could read, a damaged one with the right permissions is still
    // attached, only with nothing loaded from it.
    EXPECT_TRUE(RegistryUseStore(StorePath().c_str()));
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "Software\\Cut", "v"), "<no key>");
}

} // namespace
} // namespace plat
