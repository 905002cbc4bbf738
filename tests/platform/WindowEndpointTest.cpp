#include "WindowTestSupport.h"

#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace plat::test {
namespace {

// Windows are found in a private runtime folder, so a running game of the
// developer's cannot change the results.
class WindowEndpoint : public WindowTest {
protected:
    quarnel::test::TempDir m_Runtime;
    quarnel::test::ScopedEnv m_Xdg{"XDG_RUNTIME_DIR", m_Runtime.Path().c_str()};
};

// A process of the same user that finds the window "Quarnel" once told to
// and sends it one WM_COPYDATA; the answer comes back through a pipe. It
// starts before the window exists, so its copy of the window table holds
// no real window and it must go through the endpoint.
class Sender {
public:
    Sender(const std::string& bytes, WPARAM wParam, ULONG_PTR dwData) {
        if (::pipe(m_Go) != 0 || ::pipe(m_Answer) != 0) {
            return;
        }
        m_Pid = ::fork();
        if (m_Pid == 0) {
            Run(bytes, wParam, dwData);
        }
        ::close(m_Go[0]);
        ::close(m_Answer[1]);
    }
    ~Sender() {
        ::close(m_Go[1]);
        ::close(m_Answer[0]);
        if (m_Pid > 0) {
            ::kill(m_Pid, SIGKILL);
            ::waitpid(m_Pid, nullptr, 0);
        }
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    bool Started() const { return m_Pid > 0; }
    void Go() const { (void)!::write(m_Go[1], "g", 1); }
    // Whether the answer arrived within `ms`; fills `answer`.
    bool Answered(int ms, LRESULT& answer) const {
        pollfd ready{m_Answer[0], POLLIN, 0};
        return ::poll(&ready, 1, ms) == 1 &&
               ::read(m_Answer[0], &answer, sizeof answer) == sizeof answer;
    }

private:
    [[noreturn]] void Run(const std::string& bytes, WPARAM wParam, ULONG_PTR dwData) {
        char go = 0;
        LRESULT answer = -1;
        if (::read(m_Go[0], &go, 1) == 1) {
            COPYDATASTRUCT data{dwData, static_cast<DWORD>(bytes.size()),
                                const_cast<char*>(bytes.data())};
            answer = SendMessageA(FindWindowA(nullptr, "Quarnel"), WM_COPYDATA, wParam,
                                  reinterpret_cast<LPARAM>(&data));
        }
        (void)!::write(m_Answer[1], &answer, sizeof answer);
        ::_exit(0); // no exit-time clean-up of the parent's copied state
    }

    int m_Go[2] = {-1, -1};
    int m_Answer[2] = {-1, -1};
    pid_t m_Pid = -1;
};

struct Copy {
    WPARAM wParam;
    ULONG_PTR dwData;
    std::string bytes;
};

std::vector<Copy>& TheCopies() {
    static std::vector<Copy> copies;
    return copies;
}

LRESULT CopyDataProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_COPYDATA) {
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    TheCopies().push_back(
        {wParam, data.dwData, {static_cast<const char*>(data.lpData), data.cbData}});
    return 1;
}

TEST_F(WindowEndpoint, TextFromAnotherProcessArrivesAsOneCopyData) {
    const std::string text("[set]FX.Volume=70\0\xFF", 19);
    const Sender sender(text, 0xFEDCBA9876543210u, 0x0123456789ABCDEFu);
    ASSERT_TRUE(sender.Started());
    const HWND hwnd = CreateWindowExA(0, kTestClass, "Quarnel", 0x10CC0000, 0, 0, 648, 508, nullptr,
                                      nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "Quarnel"), hwnd);
    EXPECT_EQ(FindWindowA(kTestClass, "Quarnel"), hwnd);

    TheCopies() = {};
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CopyDataProc));

    sender.Go();
    LRESULT answer = 0;
    bool answered = false;
    // Fetching serves the endpoint; bounded, so a broken sender cannot hang.
    for (int pass = 0; pass < 200 && !answered; ++pass) {
        DrainQueue();
        answered = sender.Answered(50, answer);
    }
    ASSERT_TRUE(answered);
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(TheCopies().size(), 1u);
    EXPECT_EQ(TheCopies()[0].bytes, text);
    EXPECT_EQ(TheCopies()[0].dwData, 0x0123456789ABCDEFu);
    EXPECT_EQ(TheCopies()[0].wParam, 0xFEDCBA9876543210u);

    DestroyWindow(hwnd);
    EXPECT_EQ(FindWindowA(nullptr, "Quarnel"), nullptr);
}

size_t Endpoints(const std::string& runtime) {
    size_t sockets = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(runtime + "/quarnel", error)) {
        sockets += entry.is_socket() ? 1 : 0;
    }
    return sockets;
}

TEST_F(WindowEndpoint, OnlyVisibleTitledTopLevelWindowsOpenAnEndpoint) {
    const HWND hidden = CreateWindowExA(0, kTestClass, "Hidden", WS_CAPTION, 0, 0, 10, 30, nullptr,
                                        nullptr, nullptr, nullptr);
    const HWND untitled = CreateWindowExA(0, kTestClass, "", WS_CAPTION | WS_VISIBLE, 0, 0, 10, 30,
                                          nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(untitled, nullptr);
    const HWND child = CreateWindowExA(0, kTestClass, "Child", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5,
                                       untitled, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(Endpoints(m_Runtime.Path()), 0u);
    // In this process real windows are found whether or not they have one.
    EXPECT_EQ(FindWindowA(nullptr, "Hidden"), hidden);

    ShowWindow(hidden, SW_SHOW);
    EXPECT_EQ(Endpoints(m_Runtime.Path()), 1u);
    ShowWindow(hidden, SW_HIDE);
    EXPECT_EQ(Endpoints(m_Runtime.Path()), 0u);
    DestroyWindow(hidden);
    EXPECT_EQ(FindWindowA(nullptr, "Hidden"), nullptr);
}

} // namespace
} // namespace plat::test
