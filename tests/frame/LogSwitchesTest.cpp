/*
 * Checks which viewer channels a fresh DebugService answers for after SwitchOnLogChannels has gone
 * through a list of program arguments.
 */
#include "frame/LogSwitches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LogSwitches, LogArgumentsSwitchOnTheirChannels) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> on;
        std::vector<std::string> off;
    };
    // Only an argument that begins with lower-case "/log:" counts. Its rest is split at commas, so
    // "a,,b" also switches on the empty channel, while a bare "/log:" switches on nothing.
    const Case cases[] = {
        {{"quarnel", "/log:Level,GUI"}, {"Level", "GUI"}, {"quarnel"}},
        {{"/log:"}, {}, {""}},
        {{"/log:a,,b"}, {"a", "", "b"}, {}},
        {{"x/log:Level", "/LOG:GUI"}, {}, {"Level", "GUI"}},
        {{"/log:One", "-w", "/log:Two"}, {"One", "Two"}, {"-w"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        VQ::DebugService logger;
        Brakko::SwitchOnLogChannels(c.arguments, logger);
        for (const std::string& channel : c.on) {
            EXPECT_TRUE(logger.IsViewerOutput(channel)) << channel;
        }
        for (const std::string& channel : c.off) {
            EXPECT_FALSE(logger.IsViewerOutput(channel)) << channel;
        }
    }
}

} // namespace
