#pragma once
// Draws the developer overlay after the world (and the UI): debug lines through the main camera,
// the outlines of the 2D colliders, debug labels, and a table of named timings with the frame's
// draw counts. Only while debug::enabled(). The font is DejaVu Sans; without it the overlay
// still draws lines and says once in the log that text is off.
#include <memory>

#include "platform/core/scene.h"

namespace slime {

class DebugOverlaySystem final : public SceneSystem {
public:
    explicit DebugOverlaySystem(Scene& scene);
    ~DebugOverlaySystem() override;
    int order() const override { return 2000; }
    void render() override;

    // Font files tried in order; the first that opens is used.
    static const char* const kFontPaths[];

private:
    struct Impl;
    Scene& scene_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace slime
