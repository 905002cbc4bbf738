#pragma once

// Deadly flames that bob up and down.

#include "game/CUnit.h"

class CFire : public CUnit {
public:
    CFire();

    void Render(Brakko::BRenderer* renderer) override;
    void Update(float elapsed) override;

    float m_Flicker = 0.0f;
    float m_Time = 0.0f;
};
