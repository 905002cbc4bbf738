#include "game/CGameData.h"

CGameData& CGameData::Instance() {
    static CGameData instance;
    return instance;
}
