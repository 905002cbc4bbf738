#pragma once

// The silent music: what the frame holds when no music library is named or
// the named one fails to initialise.

#include "frame/BMusic.h"

namespace Brakko {

class BNullMusic : public BMusic {
public:
    // Made on first use; it lives until the process ends.
    static BNullMusic* Instance();

    bool Init(VQ::IEnvironment* environment, plat::HWND window) override;
    bool Release() override;
    bool Op11() override;
    bool SetVolume(intptr_t volume) override;
    int32_t Op13() override;
    bool Op14(intptr_t) override;
    bool Op15(intptr_t) override;
    bool Op16(intptr_t) override;
    void Op17() override;
    bool Op18() override;
    bool Op19() override;
    bool Op20() override;
};

} // namespace Brakko
