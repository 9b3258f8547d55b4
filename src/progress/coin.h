#pragma once
// Coins and the coin counter on screen.
#include <cstdint>

#include "mechanics/touch_object.h"

namespace slime {

class Animator;
class Text;

// A coin counts once when the player touches it: the animator's "get" goes true (its collect
// animation calls deleMyself at the end), the saved total grows by one and the coin sound plays.
// A respawn brings a fresh coin group, so the same coin can be collected again after a death.
class coin : public touchObject {
public:
    bool get = false;      // collected
    Ref<Animator> ani;     // gets the Boolean parameter "get"

    void doSomethingEnter(Collider& collision) override;
    // Removes the collected coin from the level: the wrapper object it sits in when it has one of
    // its own, else just the coin's object (never the group that holds the other coins).
    void deleMyself();

    void describe(Describer& d) override;
};

// Shows the saved coin total and follows every change of it.
class coinShow : public Component {
public:
    Ref<Text> coinAccount;

    void changeCoin(std::int32_t c);

    void describe(Describer& d) override;
    void awake() override;
    void start() override;
};

}  // namespace slime
