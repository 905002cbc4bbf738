#pragma once

// Collects the viewer log lines a test causes, in a private runtime folder
// so a viewer the developer runs changes nothing.

#include "platform/messages.h"
#include "support/TempDir.h"

#include <algorithm>
#include <string>
#include <vector>

namespace VQ::Graphic::test {

class LogCapture {
public:
    // Each line as logged: without the line feed the log adds and the zero.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const plat::test::CapturedMessage& m : m_Viewer.Messages()) {
            std::string text = m.bytes;
            if (!text.empty() && text.back() == '\0') {
                text.pop_back();
            }
            if (!text.empty() && text.back() == '\n') {
                text.pop_back();
            }
            lines.push_back(text);
        }
        return lines;
    }
    bool Has(const std::string& line) const {
        const std::vector<std::string> lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool HasPrefix(const std::string& prefix) const {
        const std::vector<std::string> lines = Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    void Clear() { m_Viewer.Clear(); }

private:
    quarnel::test::TempDir m_Runtime;
    quarnel::test::ScopedEnv m_Xdg{"XDG_RUNTIME_DIR", m_Runtime.Path().c_str()};
    plat::test::CaptureWindow m_Viewer{"LogHaven V2"};
};

} // namespace VQ::Graphic::test
