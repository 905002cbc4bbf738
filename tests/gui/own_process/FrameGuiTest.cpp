// Tests that need a process in which nothing has made the GUI manager yet.
// This program holds only them; a test here that made the manager would
// take the others' process away.

#include "QuietFrame.h"
#include "foundation/Environment.h"
#include "gui/CGUIComponentDisplayer.h"
#include "support/ViewerLines.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace quarnel::test {
namespace {

using ::testing::ElementsAre;

// Writes down the services the environment registers.
struct Registrations {
    void Seen(int kind, const std::string& name, const std::string& /*text*/,
              VQ::IService* /*service*/) {
        if (kind == 1) {
            names.push_back(name);
        }
    }
    std::vector<std::string> names;
};

TEST(FrameGuiTest, TheFrameMakesTheGuiRightAfterTheLogger) {
    VQ::IEnvironment* environment = VQ::GetEnvironment();
    ASSERT_EQ(environment->GetService("GUI"), nullptr)
        << "a test of this program made the GUI manager before this one";
    ViewerLines viewer;
    Registrations registrations;
    const VQ::EnvironmentListener listener(&registrations, &Registrations::Seen);
    environment->AddListener(listener);
    {
        QuietFrame frame;
        EXPECT_THAT(registrations.names, ElementsAre("GlobalRegistry", "GlobalQueue", "ImageLoader",
                                                     "SubclassManager", "Logger", "GUI"));
        EXPECT_EQ(CGUIComponentDisplayer::Instance().GetFramework(), &frame.FrameEvents());
    }
    environment->RemoveListener(listener);
    EXPECT_EQ(CGUIComponentDisplayer::Instance().GetFramework(), nullptr);
}

} // namespace
} // namespace quarnel::test
