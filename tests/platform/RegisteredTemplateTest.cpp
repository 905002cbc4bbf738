// Templates a program locks from its resources and hands to
// CreateDialogIndirectParamA and LoadMenuIndirectA: the resource bounds the
// reading, the empty one too, however its bytes are cut.

#include "ControlTestSupport.h"

#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/test.h"
#include "platform/windowtree.h"

#include <functional>
#include <string>
#include <vector>

namespace plat::test {
namespace {

using RegisteredTemplates = WindowResourceTest;

struct TemplateKind {
    const char* name;
    const char* type;
    std::string whole;
    // Reads the locked bytes; true when it gave something, which it then
    // checks is what the whole template gives.
    std::function<bool(const void* locked)> read;
};

const void* Registered(const char* type, WORD id, const std::string& bytes) {
    const HMODULE self = GetModuleHandleA(nullptr);
    RegisterResource(self, type, MAKEINTRESOURCEA(id), 0, bytes);
    return LockResource(LoadResource(self, FindResourceA(self, MAKEINTRESOURCEA(id), type)));
}

bool ReadDialog(const void* locked) {
    const HWND dialog = CreateDialogIndirectParamA(nullptr, static_cast<const DLGTEMPLATE*>(locked),
                                                   nullptr, nullptr, 0);
    if (dialog == nullptr) {
        return false;
    }
    EXPECT_NE(GetDlgItem(dialog, IDCANCEL), nullptr); // the last item
    DestroyWindow(dialog);
    return true;
}

bool ReadMenu(const void* locked) {
    const HMENU menu = LoadMenuIndirectA(locked);
    if (menu == nullptr) {
        return false;
    }
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 1), 0), 201u); // the last item
    DestroyMenu(menu);
    return true;
}

std::string SampleMenuBytes() {
    using quarnel::test::MenuEntry;
    return quarnel::test::MenuTemplate(
        {{"&File", 0, 0, {{"&Open", 101, 0, {}}, {"", 0, 0, {}}, {"E&xit", 102, 0, {}}}},
         {"&Help", 0, MF_HELP, {{"&About", 201, 0, {}}}}});
}

// Each cut is registered and locked before the next is registered, so the
// locked bytes must stay put while later resources come.
TEST_F(RegisteredTemplates, EveryCutIsRefusedWithOneLineOrGivesTheWhole) {
    const TemplateKind kinds[] = {
        {"dialog", RT_DIALOG, SampleDialogBytes(), ReadDialog},
        {"menu", RT_MENU, SampleMenuBytes(), ReadMenu},
    };
    for (const TemplateKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::vector<const void*> locked;
        for (size_t size = 0; size <= kind.whole.size(); ++size) {
            locked.push_back(
                Registered(kind.type, static_cast<WORD>(size + 1), kind.whole.substr(0, size)));
            ASSERT_NE(locked.back(), nullptr);
        }
        for (size_t size = 0; size < locked.size(); ++size) {
            SCOPED_TRACE(size);
            ForgetDiagnostics();
            ::testing::internal::CaptureStderr();
            const bool gave = kind.read(locked[size]);
            const std::string said = ::testing::internal::GetCapturedStderr();
            if (gave) {
                EXPECT_EQ(said, "");
            } else {
                EXPECT_EQ(said.find('\n'), said.size() - 1) << said; // one line
            }
            if (size == 0) {
                EXPECT_NE(said.find("the template is empty"), std::string::npos) << said;
            }
            EXPECT_EQ(gave, size == kind.whole.size());
        }
        ClearResources();
    }
}

} // namespace
} // namespace plat::test
