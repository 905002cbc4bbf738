/*
 * Checks the message endpoints that carry WM_COPYDATA between processes over Unix sockets, both as
 * sender and as receiver. For the sending side a forked child plays the receiver and reports
 * through a pipe each frame it read, so a test can compare exact bytes and see which messages
 * never arrived. For the receiving side a raw socket client sends damaged frames to an endpoint
 * pumped in the test's own process. The remaining tests cover socket names, permissions and the
 * clean-up of socket files in a runtime folder that belongs to the test.
 */
#include "MessageTestSupport.h"
#include "platform/error.h"
#include "platform/message_wire.h"
#include "platform/messages.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/TestFlags.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat {
namespace {

namespace fs = std::filesystem;

// Generous, so a fault shows as a failed expectation rather than a hang.
constexpr int kPatienceMs = 10000;

// Builds the bytes a WM_COPYDATA message should have on the wire. It uses the same encoder as the
// child's report, so the two can be compared as strings.
std::string Frame(WPARAM wParam, ULONG_PTR dwData, const std::string& bytes) {
    const std::vector<uint8_t> frame = wire::EncodeFrame(WM_COPYDATA, wParam, dwData, bytes.data(),
                                                         static_cast<DWORD>(bytes.size()));
    return std::string(frame.begin(), frame.end());
}

// Makes a single write and counts a partial one as failure. Empty input succeeds, since writing 0
// bytes returns 0; the silent peer case depends on that.
bool WriteAll(int fd, const std::string& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Loops because a pipe or socket may hand over fewer bytes than asked for. It blocks until size
// bytes have come and stops early at end of stream or on an error, so a short result is how
// callers notice that the other side has gone.
std::string ReadExactly(int fd, size_t size) {
    std::string bytes(size, '\0');
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes.data() + done, size - done);
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

// A hand-driven client of an endpoint's socket, to send what our own
// sender never would.
class RawPeer {
public:
    explicit RawPeer(const std::string& path) : m_Fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the array holds; the zero-initialised last byte then
        // ends the path.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        m_Connected =
            ::connect(m_Fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawPeer() { ::close(m_Fd); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool Connected() const { return m_Connected; }
    bool Send(const std::string& bytes) { return WriteAll(m_Fd, bytes); }
    // Closes just the sending half: the endpoint sees the end of the stream, while this side could
    // still read an answer.
    void FinishSending() { ::shutdown(m_Fd, SHUT_WR); }
    std::string Answer() { return ReadExactly(m_Fd, wire::kAnswerSize); }

private:
    int m_Fd;
    bool m_Connected = false;
};

enum class Serving {
    Never,       // never accepts a connection
    Answering,   // serves every message
    ReadingOnly, // reads each message whole and never answers
};

// An endpoint in a forked child. It reports every message it reads as an
// encoded frame through a pipe and answers `answer` when it serves; it
// lives until the object goes.
class ChildEndpoint {
public:
    // Returns once the child has said whether its endpoint opened. If a pipe or the fork fails,
    // Ready() stays false, so tests must assert it before going on.
    ChildEndpoint(const char* title, const char* className, Serving serving, LRESULT answer) {
        int ready[2];
        int report[2];
        if (::pipe(ready) != 0 || ::pipe(report) != 0) {
            return;
        }
        // The child goes into RunChild, which never returns, so it cannot run on into the rest of
        // the test program.
        m_Pid = ::fork();
        if (m_Pid == 0) {
            RunChild(title, className, serving, answer, ready[1], report[1]);
        }
        ::close(ready[1]);
        ::close(report[1]);
        // The parent's copies of the write ends are closed by now. A child that dies before
        // writing therefore ends the stream and gives false, where an open copy would leave this
        // read waiting forever.
        m_Ready = ReadExactly(ready[0], 1) == "y";
        ::close(ready[0]);
        m_Report = report[0];
    }
    ~ChildEndpoint() {
        // A pid of -1 must not reach kill, which would take it as every process the user may
        // signal. SIGKILL also ends a child that is still stopped, and waitpid then reaps it.
        if (m_Pid > 0) {
            ::kill(m_Pid, SIGKILL);
            ::waitpid(m_Pid, nullptr, 0);
        }
        if (m_Report >= 0) {
            ::close(m_Report);
        }
    }
    ChildEndpoint(const ChildEndpoint&) = delete;
    ChildEndpoint& operator=(const ChildEndpoint&) = delete;

    bool Ready() const { return m_Ready; }
    // Consumes the pipe in order and blocks until size bytes are there, so successive calls return
    // successive frames.
    std::string Report(size_t size) const { return ReadExactly(m_Report, size); }

    // As Ctrl+Z stops a program; true once the child is stopped.
    bool Stop() const {
        // WUNTRACED makes waitpid return for a stopped child as well as an ended one. Waiting here
        // means the stop has taken effect before the test sends anything.
        int status = 0;
        return ::kill(m_Pid, SIGSTOP) == 0 && ::waitpid(m_Pid, &status, WUNTRACED) == m_Pid &&
               WIFSTOPPED(status);
    }
    bool Continue() const { return ::kill(m_Pid, SIGCONT) == 0; }

private:
    [[noreturn]] static void RunChild(const char* title, const char* className, Serving serving,
                                      LRESULT answer, int ready, int report) {
        // The handler writes its report before it returns the answer, so once a sender has its
        // answer the frame is already in the pipe.
        auto endpoint = MessageEndpoint::Open(
            title, className, [=](UINT msg, WPARAM wParam, const COPYDATASTRUCT& data) {
                const std::vector<uint8_t> frame =
                    wire::EncodeFrame(msg, wParam, data.dwData, data.lpData, data.cbData);
                WriteAll(report, std::string(frame.begin(), frame.end()));
                return answer;
            });
        // Written after Open, so a test that has seen Ready() can look the window up at once.
        WriteAll(ready, endpoint ? "y" : "n");
        if (endpoint && serving == Serving::Answering) {
            for (;;) {
                endpoint->Pump(-1);
            }
        }
        if (endpoint && serving == Serving::ReadingOnly) {
            ReadWithoutAnswering(endpoint->fd(), report);
        }
        // Reached when the endpoint failed to open or is never to serve. The endpoint object stays
        // alive, so its socket goes on existing without accepting anyone. The loop is there
        // because pause returns after a handled signal.
        for (;;) {
            ::pause();
        }
    }

    // Keeps every connection open, so its sender waits for an answer.
    [[noreturn]] static void ReadWithoutAnswering(int listener, int report) {
        // Accepted sockets are collected and never closed; closing one would show its sender the
        // end of the stream instead of silence.
        std::vector<int> held;
        for (;;) {
            pollfd waiting{listener, POLLIN, 0};
            const int peer =
                ::poll(&waiting, 1, -1) == 1 ? ::accept(listener, nullptr, nullptr) : -1;
            if (peer < 0) {
                continue;
            }
            held.push_back(peer);
            // The length of a frame is known only from its header, so the header is read and
            // decoded first and the rest afterwards.
            std::string frame = ReadExactly(peer, wire::kHeaderSize);
            const wire::Decoded decoded =
                wire::DecodeFrame(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
            // Guards the unsigned subtraction below: a frameSize smaller than the header would
            // wrap round to a huge read. A short or undecodable header is reported as it came.
            if (frame.size() == wire::kHeaderSize && decoded.frameSize >= frame.size()) {
                frame += ReadExactly(peer, decoded.frameSize - frame.size());
            }
            WriteAll(report, frame);
        }
    }

    pid_t m_Pid = -1;
    int m_Report = -1;
    bool m_Ready = false;
};

// A folder that cannot be opened gives an empty list, not an exception. The order is whatever the
// file system yields, so callers index the result only after checking that it holds one socket.
std::vector<std::string> SocketsIn(const std::string& folder) {
    std::vector<std::string> sockets;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_socket()) {
            sockets.push_back(entry.path().string());
        }
    }
    return sockets;
}

// Counts occurrences of the prefix, which stands for one diagnostic line each.
size_t DiagnosticLines(const std::string& text) {
    size_t lines = 0;
    for (size_t at = text.find("platform: "); at != std::string::npos;
         at = text.find("platform: ", at + 1)) {
        ++lines;
    }
    return lines;
}

// Uses lstat, so a link is judged by itself and not by its target. The mask drops the file type
// and keeps the permission bits; a path that cannot be read gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

using Endpoints = PrivateRuntime;

TEST_F(Endpoints, AMessageCrossesToAnotherProcessExactly) {
    // Negative and wider than 32 bits, so an answer that is cut short or loses its sign on the way
    // back fails the comparison.
    const LRESULT answer = -0x123456789AB;
    const ChildEndpoint child("LogHaven V2", "Viewer", Serving::Answering, answer);
    ASSERT_TRUE(child.Ready());
    // A class name, when given, has to match as well; a null one matches on the title alone.
    EXPECT_EQ(FindWindowA("Other", "LogHaven V2"), nullptr);
    const HWND viewer = FindWindowA(nullptr, "LogHaven V2");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(FindWindowA("Viewer", "LogHaven V2"), viewer);

    // The text has 12 characters, so a length of 13 takes in the literal's closing zero. The
    // payload thus has zeros in the middle and at the end, which string handling would cut off.
    const std::string bytes("line\0\xFF\x80 end\n", 13);
    const WPARAM wParam = 0xFEDCBA9876543210u;
    const ULONG_PTR dwData = 0x0123456789ABCDEFu;
    // A marker value, so that the 0 read afterwards must have been set by the successful send.
    SetLastError(99);
    EXPECT_EQ(SendCopyData(viewer, wParam, dwData, bytes), answer);
    EXPECT_EQ(GetLastError(), 0u);
    const std::string sent = Frame(wParam, dwData, bytes);
    EXPECT_EQ(child.Report(sent.size()), sent);
}

TEST_F(Endpoints, AnEndpointThatNeverAnswersTimesOutAndKeepsItsName) {
    const ChildEndpoint child("LogHaven V2", nullptr, Serving::Never, 1);
    ASSERT_TRUE(child.Ready());
    // The child holds the name although it never serves a message, so a second endpoint of that
    // title is turned away instead of replacing it.
    EXPECT_EQ(MessageEndpoint::Open("LogHaven V2", nullptr, [](auto...) { return 1; }), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(SendCopyData(FindWindowA(nullptr, "LogHaven V2"), 0, 0, std::string("x")), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
}

// Lines of one length, so a report read line by line stays in step.
std::string NumberedLine(int number) {
    char line[16];
    std::snprintf(line, sizeof line, "line %02d\n", number);
    return line;
}

// A receiver stopped as Ctrl+Z stops it refuses every line before a byte
// is sent, and none of them waits for it in its queue.
TEST_F(Endpoints, AStoppedReceiverRefusesEveryLineAndGetsNoneOfThem) {
    const ChildEndpoint child("LogHaven V2", nullptr, Serving::Answering, 1);
    ASSERT_TRUE(child.Ready());
    const HWND viewer = FindWindowA(nullptr, "LogHaven V2");
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(child.Stop());
    for (int i = 0; i < 50; ++i) {
        // Reset in each round, so that an ERROR_TIMEOUT left by the round before cannot satisfy
        // the check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(SendCopyData(viewer, 0, 0, NumberedLine(i)), 0);
        EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    }
    ASSERT_TRUE(child.Continue());
    EXPECT_EQ(SendCopyData(viewer, 0, 0, NumberedLine(50)), 1);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    const std::string reached = Frame(0, 0, NumberedLine(50));
    EXPECT_EQ(child.Report(reached.size()), reached);
}

// After one line that was never answered the window is left alone for ten
// seconds of the layer's clock, then tried again.
TEST_F(Endpoints, AReceiverThatNeverAnswersIsLeftAloneForTenSeconds) {
    // The layer's clock moves only when the test advances it, which makes the ten-second limit
    // exact. Its unit is the nanosecond: the two advances below add up to 10'000'000'000.
    const test::FakeClock clock(1'000'000'000);
    const ChildEndpoint child("LogHaven V2", nullptr, Serving::ReadingOnly, 1);
    ASSERT_TRUE(child.Ready());
    const HWND viewer = FindWindowA(nullptr, "LogHaven V2");
    ASSERT_NE(viewer, nullptr);
    for (int i = 0; i < 50; ++i) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(SendCopyData(viewer, 0, 0, NumberedLine(i)), 0);
        EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    }
    test::AdvanceFakeClock(9'999'000'000);
    EXPECT_EQ(SendCopyData(viewer, 0, 0, NumberedLine(98)), 0);
    test::AdvanceFakeClock(1'000'000);
    EXPECT_EQ(SendCopyData(viewer, 0, 0, NumberedLine(99)), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);

    const std::string first = Frame(0, 0, NumberedLine(0));
    const std::string again = Frame(0, 0, NumberedLine(99));
    EXPECT_EQ(child.Report(first.size()), first);
    EXPECT_EQ(child.Report(again.size()), again);
}

TEST_F(Endpoints, AStaleSocketFailsSendsAndIsReplacedByTheNextEndpoint) {
    ASSERT_TRUE(test::LeaveStaleEndpoint("LogHaven V2"));
    const HWND stale = FindWindowA(nullptr, "LogHaven V2");
    // The socket file alone is enough for the window to be found; that nobody is behind it shows
    // only when sending.
    ASSERT_NE(stale, nullptr);
    EXPECT_EQ(SendCopyData(stale, 0, 0, std::string("x\n")), 0);
    EXPECT_NE(GetLastError(), 0u);

    // Declared before the endpoint, whose handler refers to it, so it outlives the endpoint.
    std::string got;
    auto endpoint = MessageEndpoint::Open(
        "LogHaven V2", nullptr, [&](UINT, WPARAM, const COPYDATASTRUCT& data) {
            got.assign(static_cast<const char*>(data.lpData), data.cbData);
            return LRESULT{5};
        });
    ASSERT_NE(endpoint, nullptr);
    // This process's own endpoint is called at once, without a Pump.
    const HWND own = FindWindowA(nullptr, "LogHaven V2");
    EXPECT_EQ(SendCopyData(own, 0, 0, std::string("y\n")), 5);
    EXPECT_EQ(got, "y\n");
    // 0x0010 is not WM_COPYDATA, the message these endpoints carry, so it is refused without
    // reaching the handler.
    EXPECT_EQ(SendMessageA(own, 0x0010, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    const std::vector<std::string> sockets = SocketsIn(EndpointFolder());
    // One socket means the stale file was replaced, not joined by a second one.
    ASSERT_EQ(sockets.size(), 1u);
    endpoint.reset();
    EXPECT_FALSE(quarnel::test::FileExists(sockets[0]));
    EXPECT_EQ(FindWindowA(nullptr, "LogHaven V2"), nullptr);
}

TEST_F(Endpoints, EachTitleAndClassGetsItsOwnPrivateSocketInThePrivateFolder) {
    struct Name {
        const char* title;
        const char* className;
    };
    // Names that a careless mapping to file names would mix up or misplace: a title with @ against
    // the title and class pair a and b, the same title already percent-encoded (%40 is @), one
    // that would climb out of the folder, and an empty one.
    const Name names[] = {
        {"LogHaven V2", nullptr}, {"LogHaven V2", "Viewer"}, {"a@b", nullptr}, {"a", "b"},
        {"a%40b", nullptr},       {"../x", nullptr},         {"", nullptr}};
    // Holds all the endpoints open together, so that two names sharing a socket would show up as a
    // failed Open or a lower count.
    std::vector<std::unique_ptr<MessageEndpoint>> open;
    for (const Name& name : names) {
        SCOPED_TRACE(std::string(name.title) + " / " + (name.className ? name.className : ""));
        open.push_back(
            MessageEndpoint::Open(name.title, name.className, [](auto...) { return 1; }));
        EXPECT_NE(open.back(), nullptr);
    }
    EXPECT_EQ(ModeOf(EndpointFolder()), 0700u);
    const std::vector<std::string> sockets = SocketsIn(EndpointFolder());
    EXPECT_EQ(sockets.size(), std::size(names));
    for (const std::string& socket : sockets) {
        EXPECT_EQ(ModeOf(socket), 0600u) << socket;
    }
    // 200 characters do not fit in a socket address, whose path holds 108 bytes on Linux, so Open
    // gives null.
    EXPECT_EQ(
        MessageEndpoint::Open(std::string(200, 'x').c_str(), nullptr, [](auto...) { return 1; }),
        nullptr);
}

TEST_F(Endpoints, AnUnsafeFolderIsRefused) {
    struct Case {
        const char* what;
        // Prepares the endpoint folder in a bad state before anything else has made it. folder is
        // the path the endpoint will use, runtime its parent.
        void (*make)(const std::string& folder, const std::string& runtime);
    };
    // The modes are set with chmod after mkdir, because the umask can take bits away from the mode
    // given to mkdir.
    const Case cases[] = {
        {"open to others",
         [](const std::string& folder, const std::string&) {
             ::mkdir(folder.c_str(), 0700);
             ::chmod(folder.c_str(), 0755);
         }},
        {"open to the group",
         [](const std::string& folder, const std::string&) {
             ::mkdir(folder.c_str(), 0700);
             ::chmod(folder.c_str(), 0750);
         }},
        {"a link",
         [](const std::string& folder, const std::string& runtime) {
             ::mkdir((runtime + "/real").c_str(), 0700);
             ::symlink((runtime + "/real").c_str(), folder.c_str());
         }},
        {"a file", [](const std::string& folder,
                      const std::string&) { quarnel::test::WriteFileBytes(folder, ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new runtime directory, so no folder is left over from the case before.
        // It is declared first and so outlives the variable that points to it.
        const quarnel::test::TempDir runtime;
        const quarnel::test::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.Path().c_str());
        c.make(runtime.File("quarnel"), runtime.Path());
        EXPECT_EQ(MessageEndpoint::Open("LogHaven V2", nullptr, [](auto...) { return 1; }),
                  nullptr);
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        EXPECT_FALSE(test::LeaveStaleEndpoint("LogHaven V2"));
    }
    // Checked on every use, not only when made.
    ASSERT_TRUE(test::LeaveStaleEndpoint("LogHaven V2"));
    ASSERT_NE(FindWindowA(nullptr, "LogHaven V2"), nullptr);
    ::chmod(EndpointFolder().c_str(), 0755);
    // The socket is still there and was found a moment ago; the looser mode of the folder alone
    // makes the lookup fail.
    EXPECT_EQ(FindWindowA(nullptr, "LogHaven V2"), nullptr);
}

TEST_F(Endpoints, AFaultyPeerIsDroppedWithOneLineAndTheNextMessageIsServed) {
    const std::string good = Frame(3, 4, std::string("hi\0", 3));
    std::string badMagic = good;
    // Flips one bit of the first byte, which leaves the length and the rest of the frame intact.
    badMagic[0] ^= 0x20;
    std::string oversized = Frame(0, 0, "").substr(0, wire::kHeaderSize);
    const DWORD tooMany = kMaxCopyDataBytes + 1;
    // Overwrites the byte count, four bytes at offset 28 of the header, lowest byte first, with
    // one more than the limit. No payload follows, so the frame has to be refused on its header.
    for (size_t i = 0; i < 4; ++i) {
        oversized[28 + i] = static_cast<char>(tooMany >> (8 * i));
    }
    struct Case {
        const char* name;
        std::string bytes;
        bool finished; // false: the peer stays silent
    };
    const Case cases[] = {
        {"oversized", oversized, true},
        {"cut-header", good.substr(0, 20), true},
        {"cut-bytes", good.substr(0, good.size() - 1), true},
        {"bad-magic", badMagic, true},
        {"silent", "", false},
    };

    std::vector<std::string> served;
    auto endpoint = MessageEndpoint::Open(
        "LogHaven V2", nullptr, [&](UINT, WPARAM wParam, const COPYDATASTRUCT& data) {
            served.push_back(
                Frame(wParam, data.dwData,
                      std::string(static_cast<const char*>(data.lpData), data.cbData)));
            return LRESULT{-7};
        });
    ASSERT_NE(endpoint, nullptr);
    const std::vector<std::string> sockets = SocketsIn(EndpointFolder());
    ASSERT_EQ(sockets.size(), 1u);
    quarnel::test::WriteFuzzSeed("message_frame", "good", good);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quarnel::test::WriteFuzzSeed("message_frame", c.name, c.bytes);
        // Done for each case, so that lines printed for an earlier one do not affect the count of
        // exactly one below.
        test::ForgetDiagnostics();
        {
            // The connection and the bytes wait in the kernel until Pump runs, which lets one
            // thread play both sides. The inner scope closes this peer before the next one
            // connects.
            RawPeer faulty(sockets[0]);
            ASSERT_TRUE(faulty.Connected());
            ASSERT_TRUE(faulty.Send(c.bytes));
            if (c.finished) {
                faulty.FinishSending();
            }
            ::testing::internal::CaptureStderr();
            // For the silent peer no data and no end of stream ever come, so Pump has to give up
            // on the connection by itself.
            endpoint->Pump(kPatienceMs);
            EXPECT_EQ(DiagnosticLines(::testing::internal::GetCapturedStderr()), 1u);
            EXPECT_TRUE(served.empty());
        }
        RawPeer next(sockets[0]);
        ASSERT_TRUE(next.Send(good));
        endpoint->Pump(kPatienceMs);
        // The handler's -7 as a 64-bit two's complement number, lowest byte first: F9 followed by
        // seven FF bytes.
        EXPECT_EQ(next.Answer(), std::string(8, '\xFF').replace(0, 1, 1, '\xF9'));
        ASSERT_EQ(served.size(), 1u);
        EXPECT_EQ(served[0], good);
        // Emptied so that the next case can again check that its faulty frame reached no handler.
        served.clear();
    }
}

} // namespace
} // namespace plat
