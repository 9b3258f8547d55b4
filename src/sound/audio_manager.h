#pragma once
// Small version of the audio manager: the effects the player controller plays (jump, landing,
// brake) and the coin pickup. The audio manager of the interface code, with every source and the
// sound switches of the save file, replaces this one.
#include "platform/core/component.h"

namespace slime {

class AudioSource;

class audioManager : public Component {
public:
    static inline Ref<audioManager> instance;

    Ref<AudioSource> jump;
    Ref<AudioSource> touchGround;
    Ref<AudioSource> stop;
    Ref<AudioSource> getCoin;

    void onJump();
    // A landing at speed v (above 10): louder and higher the faster it is, volume 0.6 and pitch 0.5
    // at v = 10, each + 0.02 per unit of speed beyond.
    void onTouchGround(float v);
    void onStop();
    void onGetCoin();   // a coin was collected

    void describe(Describer& d) override;
    void awake() override;
};

}  // namespace slime
