#pragma once
// The fades the screens share: a canvas group's alpha or an image's colour eased to a value over
// some seconds of scaled time (setUnscaled() on the handle for real time). Bound to the group or
// the image: they stop with it.
#include "platform/core/math.h"
#include "platform/time/tween.h"

namespace slime {

class CanvasGroup;
class Image;

TweenHandle fadeGroup(CanvasGroup& group, float alpha, float seconds);
TweenHandle fadeColour(Image& image, Color colour, float seconds);

}  // namespace slime
