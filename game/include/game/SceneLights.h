#pragma once

// The two directional lights that the play and the editor state light the
// level with: light 0 from above at the front, light 1 dimmer from behind,
// each switched on after it is set.

namespace Brakko {
class BRenderer;
}

void SetSceneLights(Brakko::BRenderer& renderer);
