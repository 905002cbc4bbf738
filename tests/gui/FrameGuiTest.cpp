#include "GuiFixture.h"
#include "frame/CBFrameApp.h"

#include <gmock/gmock.h>

namespace quarnel::test {
namespace {

using ::testing::ElementsAre;

// A frame that runs nothing.
class QuietFrame : public Brakko::CBFrameApp {
public:
    void Render(Brakko::BRenderer* /*renderer*/) override {}
    void Update(float /*seconds*/) override {}
};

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

// ctest runs each test in a process of its own, where no manager exists
// before the frame; a whole run in one process has made it already.
TEST(FrameGuiTest, TheFrameMakesTheGuiRightAfterTheLogger) {
    VQ::IEnvironment* environment = VQ::GetEnvironment();
    if (environment->GetService("GUI") != nullptr) {
        GTEST_SKIP() << "the GUI manager exists already in this process";
    }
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

class FrameLeavesGuiTest : public GuiTest {};

// The manager outlives the frame: components deleted afterwards raise to
// no listener the frame left behind.
TEST_F(FrameLeavesGuiTest, AManagerHoldingComponentsOutlivesTheFrame) {
    {
        QuietFrame frame;
        Manager().OutputEvents().AddListener(&frame);
        Add(0, 0, 100, 100, 1);
        Add(0, 0, 100, 100, 2);
        CGUIComponent& background = *Add<CGUIComponent>(0, 0, 10, 10, 3);
        (void)background;
    }
    EXPECT_EQ(Manager().GetFramework(), nullptr);
    Manager().DeleteChildren(false);
    EXPECT_EQ(m_Output.OfType(OE_DESTROYED).size(), 3u);
}

} // namespace
} // namespace quarnel::test
