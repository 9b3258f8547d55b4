#pragma once
// Keeps a backdrop (a sliced sprite on a child of the camera) covering the camera's whole view: on a
// screen whose view is larger than the picture, as a portrait phone's tall view is, the picture grows
// with its shape kept; it never shrinks below the size it was given.
//
// A SceneBackdrop placed anywhere in the scene (a level places one for its group's look) swaps the
// picture while it is enabled; the most recently enabled one wins, and the backdrop's own picture
// comes back when none is left, so loading, reloading or leaving a level never strands a picture.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"

namespace slime {

class Sprite;

class SceneBackdrop final : public Component {
public:
    Asset<Sprite> sprite;

    void describe(Describer& d) override;
    void onEnable() override;
    void onDisable() override;

    // The picture backdrops show now: the latest enabled SceneBackdrop's, or null for their own.
    static const Asset<Sprite>* current();
};

class BackdropFit final : public Component {
public:
    void start() override;
    void lateUpdate() override;

private:
    Vec2 baseSize_;
    Asset<Sprite> own_;
};

}  // namespace slime
