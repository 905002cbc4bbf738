#pragma once

// Catches what the code under test logs to the viewer window and writes to
// the debugger output. Windows are looked for in a private folder, so a
// viewer the developer runs cannot change the results.

#include "platform/messages.h"
#include "platform/test.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class SinkCapture : public testing::Test {
protected:
    // Each line as sent, without its terminating zero.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        for (const plat::test::CapturedMessage& message : m_Viewer.Messages()) {
            std::string text = message.bytes;
            if (!text.empty() && text.back() == '\0') {
                text.pop_back();
            }
            lines.push_back(text);
        }
        return lines;
    }

    std::string DebugText() const { return m_Debug.Text(); }

private:
    plat::test::DebugOutputCapture m_Debug;
    quarnel::test::TempDir m_Runtime;
    quarnel::test::ScopedEnv m_Xdg{"XDG_RUNTIME_DIR", m_Runtime.Path().c_str()};
    plat::test::CaptureWindow m_Viewer{"LogHaven V2"};
};
