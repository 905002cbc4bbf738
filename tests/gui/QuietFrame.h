#pragma once

#include "frame/CBFrameApp.h"

namespace quarnel::test {

// A frame that runs nothing.
class QuietFrame : public Brakko::CBFrameApp {
public:
    void Render(Brakko::BRenderer* /*renderer*/) override {}
    void Update(float /*seconds*/) override {}
};

} // namespace quarnel::test
