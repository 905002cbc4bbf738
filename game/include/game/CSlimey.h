#pragma once

// A slow walker that goes back and forth along one line.

#include "game/CUnit.h"

class CSlimey : public CUnit {
public:
    CSlimey();

    void Render(Brakko::BRenderer* renderer) override;
    void OnEvent(const tUnitEvent& event) override;
    void Update(float elapsed) override;
};
