#pragma once
// What the player's controls need of whoever runs the level: the slime being played, its soft body
// and the particle pool. The level manager is the one host of the game; the controls and the
// mechanics reach the player through this and never further up.
#include "platform/core/component.h"

namespace slime {

class jump;
class particlePool;
class WobboBody;

class PlayerHost : public Component {
public:
    // The host of the running level (set when it is created; empty without one).
    static inline Ref<PlayerHost> current;

    Ref<jump> nowPlayer;
    Ref<WobboBody> nowBody;
    Ref<slime::particlePool> particlePool;

protected:
    void becomeCurrent() { current = this; }
};

}  // namespace slime
