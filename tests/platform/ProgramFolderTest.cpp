/*
 * Checks the reported executable name and folder against the link in /proc/self/exe, in narrow and
 * wide form. The helpers fetch the name with ample room, while the test of cut names calls the API
 * directly with tiny buffers. A scoped test name then stands in for the real one. The last error
 * is read right after the call it belongs to, since a later call may change it.
 */
#include "platform/module.h"

#include "platform/error.h"
#include "platform/test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace plat {
namespace {

std::string NarrowName(DWORD size = 4096) {
    std::string name(size, '\0');
    const DWORD length = GetModuleFileNameA(nullptr, name.data(), size);
    // A length equal to the size means the name was cut and ends in a terminator, so a size of 5
    // keeps 4 characters.
    name.resize(length < size ? length : size - 1);
    return name;
}

std::u16string WideName() {
    char16_t name[4096] = {};
    const DWORD length = GetModuleFileNameW(nullptr, name, 4096);
    return std::u16string(name, length);
}

std::u16string Widened(const std::string& text) {
    std::u16string wide;
    for (const char c : text) {
        // Without unsigned char, a signed 0xFC would widen to 0xFFFC instead of 0x00FC.
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    return wide;
}

TEST(ProgramFolder, IsTheRunningExecutablesFolder) {
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(NarrowName(), exe);
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(WideName(), Widened(exe));
    EXPECT_EQ(ProgramFolder(), std::filesystem::path(exe).parent_path().string() + "/");
}

TEST(ProgramFolder, ACutNameIsTerminatedAndReported) {
    const std::string exe = NarrowName();
    char name[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetModuleFileNameA(nullptr, name, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // The buffer began full of x, so the string can only end here if the call wrote the
    // terminator.
    EXPECT_EQ(std::string(name), exe.substr(0, 4));

    char16_t wide[3] = {u'x', u'x', u'x'};
    EXPECT_EQ(GetModuleFileNameW(nullptr, wide, 3), 3u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(wide), Widened(exe.substr(0, 2)));

    EXPECT_EQ(GetModuleFileNameA(nullptr, name, 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(name), name, 5), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(ProgramFolder, TheTestNameReplacesTheModuleNameButNotTheFolder) {
    const std::string exe = NarrowName();
    const std::string folder = ProgramFolder();
    {
        const test::ModuleFileName fake("C:\\Games\\Puzzle\\Release\\x.exe");
        EXPECT_EQ(NarrowName(), "C:\\Games\\Puzzle\\Release\\x.exe");
        EXPECT_EQ(WideName(), u"C:\\Games\\Puzzle\\Release\\x.exe");
        // The folder was taken before the test name was set and must not follow it.
        EXPECT_EQ(ProgramFolder(), folder);
    }
    EXPECT_EQ(NarrowName(), exe);
}

} // namespace
} // namespace plat
