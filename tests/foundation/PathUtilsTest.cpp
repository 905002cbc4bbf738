/*
 * Runs the path helpers over tables of input and expected text. Each row of kCases names an
 * operation, and Apply turns that name into a call, once for narrow strings and once for the
 * widened row, so both versions must meet the same expectation. The row's input then goes to
 * WriteTextSeed under the row's index. Yes-or-no questions, separator sets chosen by the caller
 * and comparison without case have tests of their own, as they do not fit the shape of that table.
 */
#include "foundation/PathUtils.h"

#include "TextFuzzSeeds.h"
#include "foundation/StringConversions.h"

#include <gtest/gtest.h>

namespace VQ {
namespace {

// Lets one table hold helpers with different argument lists. The last three all lead to
// RelativePath and differ in the flags that say which of the two paths is a folder.
enum class Op {
    Parent,
    FileName,
    FilePart,
    Append,
    StripTrailing,
    EnsureTrailing,
    ParentFolder,
    LastComponent,
    StripExt,
    Extension,
    ReplaceExt,
    BaseName,
    ReplaceName,
    Normalize,
    Common,
    RelativeFileToFile,
    RelativeFolderToFile,
    RelativeFileToFolder,
};

// The same operation on narrow or wide text; AppendPathW is the wide join.
template <class S> S Apply(Op op, const S& a, const S& b) {
    switch (op) {
    case Op::Parent:
        return ParentPath(a);
    case Op::FileName:
        return PathFileName(a);
    case Op::FilePart:
        return FileNamePart(a);
    case Op::Append:
        // The wide join has its own name, so the call cannot be left to overloading. With if
        // constexpr the branch not taken is discarded, and each string type compiles only the call
        // that fits it.
        if constexpr (std::is_same_v<S, std::wstring>) {
            return AppendPathW(a, b);
        } else {
            return AppendPath(a, b);
        }
    case Op::StripTrailing:
        return StripTrailingSeparator(a);
    case Op::EnsureTrailing:
        return EnsureTrailingSeparator(a);
    case Op::ParentFolder:
        return ParentFolder(a);
    case Op::LastComponent:
        return LastPathComponent(a);
    case Op::StripExt:
        return StripExtension(a);
    case Op::Extension:
        return PathExtension(a);
    case Op::ReplaceExt:
        return ReplaceExtension(a, b);
    case Op::BaseName:
        return BaseFileName(a);
    case Op::ReplaceName:
        return ReplaceFileName(a, b);
    case Op::Normalize:
        return NormalizePath(a);
    case Op::Common:
        return CommonPathPrefix(a, b);
    case Op::RelativeFileToFile:
        // A start that is a file first loses its last component: from "C:\\a\\bb\\x.txt" the walk
        // begins in "C:\\a\\bb", goes up once and reaches "..\\c\\f.txt". With true the start is
        // itself the folder, so from "C:\\a" the file "C:\\a\\f.txt" is just "f.txt".
        return RelativePath(a, false, b, false);
    case Op::RelativeFolderToFile:
        return RelativePath(a, true, b, false);
    case Op::RelativeFileToFolder:
        return RelativePath(a, false, b, true);
    }
    // Reached only by a value that is no enumerator, since the switch handles each of them. A new
    // operation without a case would end here and compare as empty text.
    return S();
}

struct Case {
    Op op;
    const char* a;
    // Empty in the rows whose operation takes one path; Apply ignores it there.
    const char* b;
    const char* expected;
};

// Rows that look alike can differ on purpose. ParentPath cuts at the last separator, while
// ParentFolder steps over a trailing one first, so "C:\\a\\b\\" gives "C:\\a". StripExtension cuts
// at a dot even inside a folder name. NormalizePath lets ".." remove the drive too, so "C:\\..\\x"
// becomes "x". CommonPathPrefix matches whole components without regard to case, so "C:\\ab" and
// "C:\\a" share only "C:\\".
const Case kCases[] = {
    {Op::Parent, "C:\\a\\b.txt", "", "C:\\a"},
    {Op::Parent, "C:\\a\\", "", "C:\\a"},
    {Op::Parent, "b.txt", "", "b.txt"},
    {Op::FileName, "C:\\a\\b.txt", "", "b.txt"},
    {Op::FileName, "C:\\a\\", "", ""},
    {Op::FileName, "b.txt", "", "b.txt"},
    {Op::FilePart, "C:/a/b.txt", "", "b.txt"},
    {Op::Append, "C:\\a", "b", "C:\\a\\b"},
    {Op::Append, "C:\\a\\", "\\b", "C:\\a\\b"},
    {Op::Append, "", "\\b", "b"},
    {Op::Append, "C:\\a", "", "C:\\a\\"},
    {Op::Append, "C:/a/", "b", "C:/a/b"},
    {Op::StripTrailing, "C:\\a\\", "", "C:\\a"},
    {Op::StripTrailing, "", "", ""},
    {Op::EnsureTrailing, "", "", "\\"},
    {Op::EnsureTrailing, "C:/a/", "", "C:/a/"},
    {Op::EnsureTrailing, "C:\\a", "", "C:\\a\\"},
    {Op::ParentFolder, "C:\\a\\b\\", "", "C:\\a"},
    {Op::ParentFolder, "C:\\a", "", "C:"},
    {Op::ParentFolder, "C:\\", "", "C:\\"},
    {Op::ParentFolder, "", "", ""},
    {Op::ParentFolder, "\\", "", "\\"},
    {Op::LastComponent, "C:\\a\\b\\", "", "b"},
    {Op::LastComponent, "C:\\", "", "C:\\"},
    {Op::LastComponent, "abc\\", "", "abc"},
    {Op::StripExt, "C:\\ver.2\\readme", "", "C:\\ver"},
    {Op::Extension, "a.txt", "", "txt"},
    {Op::Extension, "a.", "", ""},
    {Op::Extension, "a", "", ""},
    {Op::ReplaceExt, "input.cfg", "dll", "input.dll"},
    {Op::BaseName, "C:\\a\\b.txt", "", "b"},
    {Op::ReplaceName, "C:\\a\\b.txt", "c.txt", "C:\\a\\c.txt"},
    {Op::ReplaceName, "b.txt", "c.txt", "b.txt\\c.txt"}, // a bare name is its own parent
    {Op::Normalize, "C:\\a\\.\\b\\\\c\\", "", "C:\\a\\b\\c"},
    {Op::Normalize, "a\\b\\..\\c", "", "a\\c"},
    {Op::Normalize, "a\\b\\c\\..\\..\\d", "", "a\\d"},
    {Op::Normalize, "a\\..\\b", "", "b"},
    {Op::Normalize, "\\a\\b", "", "\\a\\b"},
    {Op::Normalize, "C:\\..\\x", "", "x"},
    {Op::Normalize, "C:/a/../b", "", "C:\\b"},
    {Op::Normalize, "x", "", "x"},
    {Op::Normalize, "", "", ""},
    {Op::Normalize, "\\", "", "\\"},
    {Op::Common, "C:\\a\\b", "C:\\a\\c", "C:\\a"},
    {Op::Common, "C:\\x", "C:\\y", "C:\\"},
    {Op::Common, "C:\\A\\b", "c:\\a\\B", "C:\\A\\b"},
    {Op::Common, "C:\\ab", "C:\\a", "C:\\"},
    {Op::Common, "", "C:\\a", ""},
    {Op::RelativeFileToFile, "C:\\a\\bb\\x.txt", "C:\\a\\c\\f.txt", "..\\c\\f.txt"},
    {Op::RelativeFolderToFile, "C:\\a", "C:\\a\\f.txt", "f.txt"},
    {Op::RelativeFileToFile, "C:\\a\\x.txt", "D:\\f.txt", "D:\\f.txt"},
    {Op::RelativeFileToFile, "C:\\x\\y.txt", "C:\\z.txt", "..\\z.txt"},
    {Op::RelativeFileToFolder, "C:\\a\\x.txt", "C:\\a\\b", "b"},
    {Op::RelativeFileToFile, "", "C:\\f.txt", "C:\\f.txt"},
    {Op::RelativeFileToFile, "a", "b", "b"}, // first characters differ
};

TEST(PathUtils, TakePathsApartAndPutThemTogether) {
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        // Several rows share the same text under different operations, so the index is what
        // identifies a failing one.
        SCOPED_TRACE(std::to_string(i) + ": " + c.a + " | " + c.b);
        EXPECT_EQ(Apply<std::string>(c.op, c.a, c.b), c.expected);
        EXPECT_EQ(Apply<std::wstring>(c.op, ToWString(c.a), ToWString(c.b)), ToWString(c.expected));
        // A newline joins both arguments into one seed text. A row inserted in the middle shifts
        // the index of each seed after it.
        test::WriteTextSeed("path", i, std::string(c.a) + "\n" + c.b);
    }
}

TEST(PathUtils, AnswerQuestionsAboutPaths) {
    struct Case {
        const char* text;
        bool relative;
        bool validName;
    };
    // One leading backslash still counts as relative; a drive or a double backslash does not. The
    // file name check lets a backslash pass but refuses '/', ':', '?', '*', a quote and the empty
    // name.
    const Case cases[] = {
        {"C:\\x", false, false}, {"\\\\server\\share", false, true},
        {"\\x", true, true},     {"x\\y", true, true},
        {"x", true, true},       {"a?b", true, false},
        {"", true, false},       {"a/b", true, false},
        {"\"a\"", true, false},  {"a*", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsRelativePath(c.text), c.relative);
        EXPECT_EQ(IsRelativePath(ToWString(c.text)), c.relative);
        EXPECT_EQ(IsValidFileName(c.text), c.validName);
        EXPECT_EQ(IsValidFileName(ToWString(c.text)), c.validName);
    }
    EXPECT_TRUE(BeginsWith("abc", "ab"));
    EXPECT_FALSE(BeginsWith(std::wstring(L"abc"), std::wstring(L"bc")));
    EXPECT_TRUE(BeginsWith("abc", ""));
    // The search begins at index 2, past the backslash at 1, and finds the '/' at 3. A start
    // beyond the end finds nothing, and a negative one searches from the beginning.
    EXPECT_EQ(FindSeparator("a\\b/c", 2), 3);
    EXPECT_EQ(FindSeparator(std::wstring(L"a\\b"), 5), -1);
    EXPECT_EQ(FindSeparator("a\\b", -3), 1);
    EXPECT_TRUE(IsSeparator('/'));
    EXPECT_FALSE(IsSeparator(L':'));
}

TEST(PathUtils, SeparatorSetsChooseWhatIsInserted) {
    // The first character of the set is the one inserted, and the whole set is recognised when
    // splitting: "/\\" turns "a\\.\\b" into "a/b". An empty set inserts nothing and splits
    // nothing.
    EXPECT_EQ(AppendPath("a", "b", "/\\"), "a/b");
    EXPECT_EQ(NormalizePath("a\\.\\b", "/\\"), "a/b");
    EXPECT_EQ(AppendPath("a", "b", ""), "ab");
    EXPECT_EQ(NormalizePath("a\\b", ""), "a\\b");
    // Outside the set, the narrow comparison still lets '\' and '/' match.
    EXPECT_EQ(CommonPathPrefix("a/b|c", "a\\b|d", "|"), "a/b");
    // The wide comparison makes no such allowance: '/' and '\' differ, so the first component
    // already fails to match and nothing is common.
    EXPECT_EQ(CommonPathPrefix(std::wstring(L"a/b|c"), std::wstring(L"a\\b|d"), L"|"), L"");
}

TEST(CompareNoCase, UpperCasesThenComparesSigned) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // The direction of the case folding shows in the last row: '_' lies above 'A' but below 'a'
    // (0x61), so folding to lower case would turn 1 into -1. When one text is the beginning of the
    // other, the longer one is greater.
    const Case cases[] = {
        {"abc", "ABD", -1}, {"abc", "AB", 1}, {"Abc", "aBC", 0},
        {"", "", 0},        {"a", "", 1},     {"\xE4", "a", -1}, // signed: 0xE4 is below 'A'
        {"_", "a", 1},                                           // '_' (0x5F) lies above 'A' (0x41)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(CompareNoCase(c.a, c.b), c.expected);
    }
}

} // namespace
} // namespace VQ
