#pragma once

// Catches what the code under test logs to the viewer window.

#include "platform/messages.h"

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

private:
    plat::test::CaptureWindow m_Viewer{"LogHaven V2"};
};
