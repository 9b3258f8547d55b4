/*
 * Builds tweens that read and write the target through a Ref, not a plain reference. Each access
 * tests it first, so a step that comes after the target is gone writes nothing, and the getter
 * falls back to a default value.
 */
#include "ui/fades.h"

#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace slime {

TweenHandle fadeGroup(CanvasGroup& group, float alpha, float seconds) {
    Ref<CanvasGroup> g(&group);
    return group.scene()
        .system<TweenSystem>()
        .to<float>([g] { return g ? g->alpha : 0.f; },
                   [g](float a) {
                       if (g) g->alpha = a;
                   },
                   alpha, seconds)
        .setTarget(group);
}

TweenHandle fadeColour(Image& image, Color colour, float seconds) {
    Ref<Image> im(&image);
    return image.scene()
        .system<TweenSystem>()
        .to<Color>([im] { return im ? im->color : Color{}; },
                   [im](Color c) {
                       if (im) im->color = c;
                   },
                   colour, seconds)
        .setTarget(image);
}

}  // namespace slime
