/*
 * Builds template bytes from a small dialog description and checks what ReadDialogTemplate makes
 * of them. Both tests start from Sample(): one compares the header and the items with a table, the
 * other feeds the reader damaged bytes or impossible values and expects a refusal, a single line
 * on stderr and no items. Table rows are matched to items by index, so an item added to or moved
 * in Sample() has to change there too.
 */
#include "platform/dialog.h"
#include "platform/test.h"
#include "platform/windowstate.h"
#include "support/ResourceTemplates.h"
#include "support/TestFlags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace plat::test {
namespace {

using quarnel::test::DialogBox;
using quarnel::test::DialogItem;
using quarnel::test::DialogTemplate;

// The items differ in what they ask of the reader: a class given as an atom or as a string, a
// title that is text, empty or the ordinal 5, and creation data of no bytes or of three.
DialogBox Sample() {
    DialogBox dialog;
    dialog.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
    dialog.x = 10;
    dialog.y = 20;
    dialog.cx = 160;
    dialog.cy = 90;
    dialog.title = "Settings";
    dialog.items = {
        {0x50000000, 0, 7, 7, 60, 8, 100, quarnel::test::kStaticAtom, "", "&Name:", 0, ""},
        {0x50010080, 0x200, 70, 5, 80, 12, 101, quarnel::test::kEditAtom, "", "", 0, ""},
        {0x50010001, 0, 50, 70, 50, 14, 1, 0, "Button", "OK", 0, "\x01\x02\x03"},
        {0x50000003, 0, 7, 30, 20, 20, 102, quarnel::test::kStaticAtom, "", "", 5, ""},
    };
    return dialog;
}

TEST(DialogTemplate, TheReaderGivesTheDialogAndEachItem) {
    const std::string bytes = DialogTemplate(Sample());
    quarnel::test::WriteFuzzSeed("dialog_template", "sample", bytes);
    DialogTemplateParts parts;
    ASSERT_TRUE(ReadDialogTemplate(bytes.data(), bytes.size(), parts));
    EXPECT_EQ(parts.style, WS_POPUP | WS_CAPTION | DS_SETFONT);
    EXPECT_EQ(parts.x, 10);
    EXPECT_EQ(parts.cy, 90);
    EXPECT_EQ(parts.title, "Settings");
    EXPECT_EQ(parts.pointSize, 8);
    EXPECT_EQ(parts.font, "MS Shell Dlg");
    EXPECT_FALSE(parts.menu.isOrdinal);
    EXPECT_TRUE(parts.windowClass.text.empty());
    // An ASSERT, because the loop below indexes the four rows of expected by item number.
    ASSERT_EQ(parts.items.size(), 4u);
    struct Expected {
        WORD id;
        bool classIsAtom;
        WORD atom;
        const char* className;
        const char* title;
        WORD titleOrdinal;
        size_t creationBytes;
    };
    const Expected expected[] = {
        {100, true, 0x82, "", "&Name:", 0, 0},
        {101, true, 0x81, "", "", 0, 0},
        {1, false, 0, "Button", "OK", 0, 3},
        {102, true, 0x82, "", "", 5, 0},
    };
    for (size_t i = 0; i < parts.items.size(); ++i) {
        SCOPED_TRACE(i);
        const DialogTemplateItem& item = parts.items[i];
        EXPECT_EQ(item.id, expected[i].id);
        EXPECT_EQ(item.windowClass.isOrdinal, expected[i].classIsAtom);
        EXPECT_EQ(item.windowClass.ordinal, expected[i].atom);
        EXPECT_EQ(item.windowClass.text, expected[i].className);
        EXPECT_EQ(item.title.text, expected[i].title);
        EXPECT_EQ(item.title.ordinal, expected[i].titleOrdinal);
        EXPECT_EQ(item.creationBytes, expected[i].creationBytes);
        EXPECT_EQ(item.style, Sample().items[i].style);
    }
    EXPECT_EQ(parts.items[1].exStyle, 0x200u);
}

TEST(DialogTemplate, AHostileTemplateIsRefusedWithOneLine) {
    const std::string good = DialogTemplate(Sample());
    std::string extended = good;
    // A version word of 1 and a signature of 0xFFFF in the first four bytes mark an extended
    // template. The length is passed because the literal holds a zero byte.
    extended.replace(0, 4, std::string("\x01\x00\xFF\xFF", 4));
    std::string many = good;
    // Behind two 4-byte style fields, bytes 8 and 9 are the item count, here 65535 with four items
    // following.
    many[8] = static_cast<char>(0xFF);
    many[9] = static_cast<char>(0xFF);
    DialogBox negative = Sample();
    negative.items[1].cx = -4;
    DialogBox shortData = Sample();
    shortData.items[0].creationData = "";
    std::string oneByteData = DialogTemplate(shortData);
    // The first item's creation size word: behind its title "&Name:".
    const size_t sizeWord = oneByteData.find(quarnel::test::Utf16Text("&Name:")) + 14;
    // The title's six UTF-16 units and its terminator take 14 bytes, hence the offset above. The
    // size counts its own two bytes, so 1 is too small, while 0 means no data.
    oneByteData[sizeWord] = 1;
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", "empty"},
        {"header only", good.substr(0, 18), "cut"},
        {"last item cut", good.substr(0, good.size() - 3), "cut"},
        {"extended form", extended, "extended"},
        {"too many items", many, "too many"},
        {"a negative size", DialogTemplate(negative), "negative"},
        {"a size word of one byte", oneByteData, "shorter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quarnel::test::WriteFuzzSeed("dialog_template", quarnel::test::SeedName(c.name), c.bytes);
        ForgetDiagnostics();
        ::testing::internal::CaptureStderr();
        DialogTemplateParts parts;
        EXPECT_FALSE(ReadDialogTemplate(c.bytes.data(), c.bytes.size(), parts));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // An empty capture would pass this comparison, as npos equals size() - 1 at size zero; the
        // search above has already ruled that out.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        EXPECT_TRUE(parts.items.empty());
    }
    DialogTemplateParts parts;
    // Every shorter piece of a good template is refused, never read past.
    for (size_t size = 0; size < good.size(); ++size) {
        EXPECT_FALSE(ReadDialogTemplate(good.data(), size, parts)) << size;
    }
}

} // namespace
} // namespace plat::test
