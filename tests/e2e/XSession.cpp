/*
 * Runs a private Xvfb and drives a program on it with xdotool, then reads back its window size,
 * icon and screenshots. XServer brings the display up, with a cookie file if asked, and can set
 * the environment that programs started from this process inherit. Player finds and focuses the
 * window first; the id it stores there is what the pointer moves, size and icon queries use.
 * Screenshots come as numbered files, which NextShot requests by key and loads, and Crop cuts a
 * part out of a picture.
 */
#include "XSession.h"

#include "support/FileBytes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace quarnel::test {
namespace {

// Only a server that never comes up fails the test, however busy the machine.
constexpr auto kServerStartLimit = std::chrono::seconds(120);
// The program's start on a machine busy with other builds.
constexpr auto kWindowGuard = std::chrono::seconds(100);
// A press that nobody asked for expires in the input plug-in, so a shot
// that is slow to come is asked for again.
constexpr auto kShotRetry = std::chrono::seconds(3);

// An authority file of one entry: an MIT-MAGIC-COOKIE-1 for any address
// and display, its fields each after a 16-bit length, high byte first.
std::string CookieForEveryDisplay() {
    // "MIT-MAGIC-COOKIE-1" has 18 characters, so its length bytes are 0x00 0x12; an empty field is
    // just two zero bytes.
    const auto field = [](const std::string& bytes) {
        return std::string{static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size())} +
               bytes;
    };
    const std::string familyWild = "\xFF\xFF";
    // The family is itself a 16-bit number and so goes in without a length; address, display
    // number, name and data follow in the order the format fixes.
    return familyWild + field("") + field("") + field("MIT-MAGIC-COOKIE-1") +
           field(std::string(16, 'Z'));
}

} // namespace

bool Succeeds(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string OutputOf(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        output += buffer.data();
    }
    ::pclose(pipe);
    return output;
}

// Start uses m_Files while the members are still being initialised, so m_Files must be declared
// ahead of m_Display.
XServer::XServer(bool processOwn, Access access) : m_Display(Start(m_Files, access)) {
    if (processOwn) {
        m_DisplayVariable.emplace("DISPLAY", m_Display.c_str());
        m_Driver.emplace("SDL_VIDEODRIVER", "x11");
        m_Software.emplace("LIBGL_ALWAYS_SOFTWARE", "1");
        m_Leaks.emplace("LSAN_OPTIONS", "suppressions=" QUARNEL_SYSTEM_LEAKS);
    }
}

std::string XServer::Start(const TempDir& files, Access access) {
    std::string command = "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp";
    if (access == Access::Cookie) {
        // The file has to be there before the server is launched with -auth; if it can't be
        // written, no server starts and the display stays empty.
        if (!WriteFileBytes(files.File("cookie"), CookieForEveryDisplay())) {
            return {};
        }
        command += " -auth " + files.File("cookie");
    }
    // Descriptor 3 is where -displayfd makes the server write its number, and $! is the id of the
    // background server that the destructor kills.
    command += " 3>" + files.File("display") + " 2>" + files.File("log") + " & echo $! >" +
               files.File("pid");
    std::string display;
    if (std::system(command.c_str()) != 0) {
        return display;
    }
    // The server writes the number and a line end once it listens.
    PollUntil(kServerStartLimit, [&] {
        const std::string number = ReadFileBytes(files.File("display"));
        // Without the line end the number may be only partly written; "7\n" gives ":7".
        if (!number.empty() && number.back() == '\n') {
            display.assign(1, ':').append(number, 0, number.size() - 1);
        }
        return !display.empty();
    });
    return display;
}

XServer::~XServer() {
    const std::string pid = ReadFileBytes(m_Files.File("pid"));
    if (!pid.empty()) {
        (void)std::system(("kill " + pid).c_str());
    }
}

std::string XServer::Log() const { return ReadFileBytes(m_Files.File("log")); }

// Both xdotool calls wait with --sync, so timeout caps each at 10 seconds and lets the loop try
// again. The guard is checked only between rounds, so a last round can run about 20 seconds past
// it.
bool Player::FocusWindow() {
    const auto guard = std::chrono::steady_clock::now() + kWindowGuard;
    while (std::chrono::steady_clock::now() < guard) {
        const std::string found = OutputOf(
            "timeout 10 xdotool search --sync --onlyvisible --name '^Quarnel$' | tail -n 1");
        // Cuts the line end off, since the id is put in the middle of later shell commands; with
        // no output the id is empty and the search repeats.
        m_Window = found.substr(0, found.find('\n'));
        if (!m_Window.empty() && Succeeds("timeout 10 xdotool windowfocus --sync " + m_Window)) {
            return true;
        }
    }
    return false;
}

bool Player::Down(const char* key) { return Succeeds(std::string("xdotool keydown ") + key); }

bool Player::Up(const char* key) { return Succeeds(std::string("xdotool keyup ") + key); }

bool Player::Tap(const char* key) { return Succeeds(std::string("xdotool key ") + key); }

bool Player::MoveTo(int x, int y) {
    return Succeeds("xdotool mousemove --window " + m_Window + " " + std::to_string(x) + " " +
                    std::to_string(y));
}

// Acts wherever the pointer is, so MoveTo comes first.
bool Player::LeftButton(bool down) {
    return Succeeds(std::string("xdotool ") + (down ? "mousedown" : "mouseup") + " 1");
}

WindowSize Player::SizeOnServer() const {
    const std::string shell = OutputOf("xdotool getwindowgeometry --shell " + m_Window);
    // Reads one NAME=number line: for "WIDTH=1024" it skips the five letters and the equals sign,
    // and atoi stops at the line end. A name that is missing gives 0, as when the window is gone.
    const auto value = [&](const std::string& name) {
        const size_t at = shell.find(name + "=");
        return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + name.size() + 1);
    };
    return {value("WIDTH"), value("HEIGHT")};
}

std::string Player::IconOnServer() const {
    return OutputOf("xprop -id " + m_Window + " _NET_WM_ICON");
}

std::string Player::ShotPath(int number) const {
    return m_Folder + "/shot" + std::to_string(number) + ".tga";
}

bool Player::NextShot(std::chrono::steady_clock::time_point guard, Picture& shot) {
    // The clock's epoch lies in the past, so the first pass presses the key at once; later presses
    // follow at least kShotRetry apart.
    auto retry = std::chrono::steady_clock::time_point{};
    // A file already waiting under the next number is taken without a key press.
    while (!FileExists(ShotPath(m_Shots + 1))) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= guard) {
            return false;
        }
        if (now >= retry) {
            Tap("F3");
            retry = now + kShotRetry;
        }
        std::this_thread::sleep_for(kStatePoll);
    }
    // Repeated presses can leave several shots, so this moves on to the newest. With m_Shots at 4
    // and files 5 and 6 present it ends at 6, and the next call waits for 7.
    while (FileExists(ShotPath(m_Shots + 1))) {
        ++m_Shots;
    }
    shot = LoadPicture(ShotPath(m_Shots));
    // A width of 0 counts as a failed load; the shot's number is used up all the same.
    return shot.width > 0;
}

// The part is limited to what the picture holds: at x 90, a width of 20 in a picture 100 wide
// gives 10 columns. A start beyond the right or bottom edge gives an empty part, not a failure.
Picture Crop(const Picture& picture, int x, int y, int width, int height) {
    Picture part;
    const int left = std::clamp(x, 0, picture.width);
    const int top = std::clamp(y, 0, picture.height);
    part.width = std::clamp(width, 0, picture.width - left);
    part.height = std::clamp(height, 0, picture.height - top);
    for (int row = top; row < top + part.height; ++row) {
        for (int column = left; column < left + part.width; ++column) {
            // Pixels are appended row by row from the top, so the order of the two loops sets the
            // layout of the result.
            part.pixels.push_back(picture.At(column, row));
        }
    }
    return part;
}

} // namespace quarnel::test
