#pragma once
// Root of a screen-space UI: everything below it is laid out in screen pixels (y up, origin at the
// bottom-left corner) and drawn over the world, canvases in ascending sortingOrder, each one's
// elements in hierarchy order (later siblings and children cover earlier ones). The canvas keeps
// its own transform at the screen origin, unrotated and unscaled.
#include "platform/core/component.h"

namespace slime {

class Canvas final : public Component {
public:
    int sortingOrder = 0;

    void describe(Describer& d) override;
    void awake() override;
    void onDestroy() override;
};

}  // namespace slime
