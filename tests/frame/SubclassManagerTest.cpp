/*
 * Checks how CSubclassManager leads a window message through its named handlers. WindowProc starts
 * with the newest one, and each handler decides through CallNext whether an older one, or finally
 * the default procedure, gets the message. The Handler double writes its tag to a shared list
 * before passing on, so the list shows the order of the calls. Misuse is recognised by the error
 * lines that ViewerLines collects.
 */
#include "frame/CSubclassManager.h"

#include "platform/window.h"
#include "platform/windowtest.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Brakko::CSubclassManager;
using Brakko::WindowHandler;
using plat::HWND;
using plat::LPARAM;
using plat::LRESULT;
using plat::UINT;
using plat::WPARAM;

constexpr UINT kProbe = plat::WM_USER + 7;

// A handler that logs its name, passes on as often as told and answers
// with what the last pass-on gave (or its own value).
struct Handler {
    std::string name;
    std::vector<std::string>* seen;
    CSubclassManager* chain;
    int passOns = 0;
    LRESULT own = 0;
    // What goes into the log; the name when empty.
    std::string tag;

    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        seen->push_back(tag.empty() ? name : tag);
        // Without a pass-on the handler's own value is the answer and older handlers never see the
        // message.
        LRESULT result = own;
        for (int i = 0; i < passOns; ++i) {
            result = chain->CallNext(hwnd, message, wParam, lParam);
        }
        return result;
    }
    // The delegate is bound to this object's address, so a Handler must stay where it is while it
    // is in a chain.
    WindowHandler Delegate() { return WindowHandler(this, &Handler::Handle); }
};

class SubclassManagerTest : public ::testing::Test {
protected:
    void TearDown() override { plat::test::Reset(); }

    // A real window, so that the default procedure has one to answer for:
    // WM_NCCREATE gives TRUE there.
    HWND MakeWindow() {
        plat::WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = plat::DefWindowProcA;
        wc.lpszClassName = "SubclassTestClass";
        plat::RegisterClassExA(&wc);
        return plat::CreateWindowExA(0, "SubclassTestClass", "", plat::WS_POPUP, 0, 0, 16, 16,
                                     nullptr, nullptr, nullptr, nullptr);
    }

    quarnel::test::ViewerLines m_Viewer;
    CSubclassManager m_Chain;
    std::vector<std::string> m_Seen;
};

TEST_F(SubclassManagerTest, NewestFirstAndTheLastPassesToTheDefault) {
    const HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    Handler a{"A", &m_Seen, &m_Chain, 1, 0, ""};
    Handler b{"B", &m_Seen, &m_Chain, 1, 0, ""};
    m_Chain.AddHandler("A", a.Delegate());
    m_Chain.AddHandler("B", b.Delegate());

    // TRUE comes from the default procedure and travels back through A and B, as each returns what
    // its pass-on gave.
    EXPECT_EQ(m_Chain.WindowProc(window, plat::WM_NCCREATE, 0, 0), plat::TRUE);
    EXPECT_EQ(m_Seen, (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(m_Viewer.Lines().empty());
}

TEST_F(SubclassManagerTest, ChainOrderAndPassOns) {
    struct Case {
        const char* name;
        std::vector<const char*> added; // in this order
        std::vector<int> passOns;       // of each added handler
        std::vector<std::string> seen;
    };
    // In the first case the third entry takes over A's old place, so B is still the newest and A2
    // runs, not A0. In the second, C's first pass-on ends at B1, which does not pass on, and its
    // second reaches A0.
    const Case cases[] = {
        {"re-adding replaces the delegate in its place", {"A", "B", "A"}, {0, 1, 0}, {"B1", "A2"}},
        {"a second pass-on goes one further", {"A", "B", "C"}, {0, 0, 2}, {"C2", "B1", "A0"}},
        {"names differ in case", {"A", "a"}, {0, 1}, {"a1", "A0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSubclassManager chain;
        std::vector<std::string> seen;
        std::vector<Handler> handlers;
        handlers.reserve(c.added.size());
        for (size_t i = 0; i < c.added.size(); ++i) {
            handlers.push_back(Handler{c.added[i], &seen, &chain, c.passOns[i], 0,
                                       c.added[i] + std::to_string(i)});
        }
        // Delegates are made only once the vector is full, because growth could move the handlers
        // they point to.
        for (Handler& h : handlers) {
            chain.AddHandler(h.name, h.Delegate());
        }
        chain.WindowProc(nullptr, kProbe, 0, 0);
        EXPECT_EQ(seen, c.seen);
    }
}

TEST_F(SubclassManagerTest, EmptyChainAndPassOnFaults) {
    EXPECT_TRUE(m_Chain.IsEmpty());
    // An empty chain is no error for WindowProc, which goes straight to the default procedure.
    EXPECT_EQ(m_Chain.WindowProc(MakeWindow(), plat::WM_NCCREATE, 0, 0), plat::TRUE);
    // Passing on is an error here, since no handler can have been called; it logs the first line
    // expected below.
    EXPECT_EQ(m_Chain.CallNext(nullptr, kProbe, 0, 0), 0);

    Handler a{"A", &m_Seen, &m_Chain, 0, 0, ""};
    m_Chain.AddHandler("A", a.Delegate());
    // Now the list has a handler, but no message is under way, so there is no current position to
    // go on from. This logs the second line.
    EXPECT_EQ(m_Chain.CallNext(nullptr, kProbe, 0, 0), 0);

    // Removing an unknown name also answers true and leaves the others alone.
    EXPECT_TRUE(m_Chain.RemoveHandler("missing"));
    EXPECT_FALSE(m_Chain.IsEmpty());
    EXPECT_TRUE(m_Chain.RemoveHandler("A"));
    EXPECT_TRUE(m_Chain.IsEmpty());

    EXPECT_EQ(
        m_Viewer.Lines(),
        (std::vector<std::string>{
            "[Error]SubclassManager: Callnext - List is empty! This should never happen!\n",
            "[Error]SubclassManager: Ran out of current handlers! This should never happen!\n"}));
}

// A handler that removes itself and then passes on: the chain no longer
// knows it, so the message is answered with 0.
TEST_F(SubclassManagerTest, HandlerThatLeftTheChainCannotPassOn) {
    struct Leaver {
        CSubclassManager* chain;
        LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            chain->RemoveHandler("L");
            // The pass-on gives 0, so 5 shows that the handler's own answer still reaches the
            // caller after its removal in the middle of the call.
            return chain->CallNext(hwnd, message, wParam, lParam) + 5;
        }
    } leaver{&m_Chain};
    m_Chain.AddHandler("L", WindowHandler(&leaver, &Leaver::Handle));

    EXPECT_EQ(m_Chain.WindowProc(nullptr, kProbe, 0, 0), 5);
    EXPECT_EQ(
        m_Viewer.Lines(),
        (std::vector<std::string>{
            "[Error]SubclassManager: Callnext - List is empty! This should never happen!\n"}));
}

} // namespace
