#pragma once

// Catches the lines the game sends to the log viewer, in a private window
// folder so that a viewer the developer runs sees nothing.

#include "platform/messages.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

class ViewerLog {
public:
    // Each line as sent, without the terminating zero.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const plat::test::CapturedMessage& message : m_Viewer.Messages()) {
            const std::string& bytes = message.bytes;
            lines.push_back(bytes.substr(0, bytes.empty() ? 0 : bytes.size() - 1));
        }
        return lines;
    }
    void Clear() { m_Viewer.Clear(); }

private:
    quarnel::test::TempDir m_Runtime;
    quarnel::test::ScopedEnv m_Xdg{"XDG_RUNTIME_DIR", m_Runtime.Path().c_str()};
    plat::test::CaptureWindow m_Viewer{"LogHaven V2"};
};
