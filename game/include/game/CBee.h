#pragma once

// A walker that turns at obstacles, trying the side before straight on.

#include "game/CUnit.h"

class CBee : public CUnit {
public:
    CBee();

    void Render(Brakko::BRenderer* renderer) override;
    void OnEvent(const tUnitEvent& event) override;
    void Update(float elapsed) override;
};
