#pragma once

// A box the player pushes; it presses plates.

#include "game/CUnit.h"

class CBox : public CUnit {
public:
    CBox();

    void Render(Brakko::BRenderer* renderer) override;
};
