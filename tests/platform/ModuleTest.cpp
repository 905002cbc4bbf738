/*
 * Tests loading a module, calling its entry and freeing it, using testmodule.dll from the program
 * folder. LoadLibraryA accepts a bare name or a full path in that folder, and GetLastError tells a
 * path that is not allowed from a file that is missing. Loads are counted: a handle works until
 * its last load is freed, after which lookups and frees report an invalid handle.
 */
#include "platform/module.h"

#include "platform/error.h"
#include "platform/test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace plat {
namespace {

// What the test module's GetInterface points at.
struct TestInterface {
    int magic;
};

// Returns 0 when the entry is missing, so a caller's comparison fails instead of a null pointer
// being called. The module must still be loaded, since both the function and the struct it points
// to are reached through it.
int MagicOf(HMODULE module) {
    const FARPROC entry = GetProcAddress(module, "GetInterface");
    if (entry == nullptr) {
        return 0;
    }
    // Through the generic function type, as every caller of a looked-up entry does.
    const auto getInterface =
        reinterpret_cast<const TestInterface* (*)()>(reinterpret_cast<void (*)()>(entry));
    return getInterface()->magic;
}

std::string Backslashed(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

TEST(Modules, LoadFromTheProgramFolderByBareOrFullName) {
    // ProgramFolder ends with a slash, so the file name is appended directly.
    const std::string full = ProgramFolder() + "testmodule.dll";
    for (const std::string& name : {std::string("testmodule.dll"), full, Backslashed(full)}) {
        SCOPED_TRACE(name);
        const HMODULE module = LoadLibraryA(name.c_str());
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(GetLastError(), 0u);
        EXPECT_EQ(MagicOf(module), 0x51AB);
        // Freed in each pass, so the next spelling of the name has to load the module itself and
        // not just add to its count.
        EXPECT_TRUE(FreeLibrary(module));
        EXPECT_EQ(GetLastError(), 0u);
    }
}

TEST(Modules, OnlyFilesOfTheRealProgramFolderLoad) {
    // Holds a path in another folder for the whole test; the load at the end must still find
    // testmodule.dll in the real one.
    const test::ModuleFileName elsewhere("/usr/lib/x86_64-linux-gnu/quarnel");
    const std::string folder = ProgramFolder();
    struct Case {
        std::string name;
        DWORD code;
    };
    // The form of the path is judged before the file is looked for. The folder followed by
    // "./testmodule.dll" leads to a file that does load, yet it is denied because dot parts are
    // not resolved. A plain name that has no file gives ERROR_MOD_NOT_FOUND.
    const Case cases[] = {
        {"..\\testmodule.dll", ERROR_ACCESS_DENIED},
        {"sub/testmodule.dll", ERROR_ACCESS_DENIED},
        {folder + "./testmodule.dll", ERROR_ACCESS_DENIED},
        {folder + "sub/../testmodule.dll", ERROR_ACCESS_DENIED},
        {"/lib/x86_64-linux-gnu/libm.so.6", ERROR_ACCESS_DENIED},
        {"", ERROR_ACCESS_DENIED},
        {"..", ERROR_ACCESS_DENIED},
        {folder, ERROR_ACCESS_DENIED},
        // A bare name is looked up in the program folder only, never on a
        // search path.
        {"libm.so.6", ERROR_MOD_NOT_FOUND},
        {"missing.dll", ERROR_MOD_NOT_FOUND},
        {folder + "missing.dll", ERROR_MOD_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the code checked below must come from this load.
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA(c.name.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), c.code);
    }
    const HMODULE module = LoadLibraryA("testmodule.dll");
    EXPECT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(Modules, UnknownSymbolsAndHandlesFail) {
    const HMODULE module = LoadLibraryA("testmodule.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetProcAddress(module, "NoSuchEntry"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

    // A second load is counted: the module stays until both are freed.
    const HMODULE again = LoadLibraryA("testmodule.dll");
    EXPECT_EQ(again, module);
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_EQ(MagicOf(module), 0x51AB);
    EXPECT_TRUE(FreeLibrary(module));

    // Three kinds of bad handle: one freed for the last time, one that no load returned, and null.
    // Each must be refused with an error code, not followed as a pointer.
    for (const HMODULE stale : {module, reinterpret_cast<HMODULE>(0x1234), HMODULE{nullptr}}) {
        EXPECT_EQ(GetProcAddress(stale, "GetInterface"), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(FreeLibrary(stale));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
}

} // namespace
} // namespace plat
