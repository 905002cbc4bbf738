#pragma once

// Deadly while raised; pressed plates lower every trap of the level.

#include "game/CUnit.h"

class CSpikeTrap : public CUnit {
public:
    CSpikeTrap();

    void Render(Brakko::BRenderer* renderer) override;

    void SetRaised(bool raised);

    bool m_Raised = true;
};
