#pragma once
// Developer drawing, shown only while debug drawing is on (F3, or the --debug-draw flag).
// Everything is immediate: what is drawn during a frame is shown at the end of that frame and
// then forgotten, so callers draw again every frame they want it seen.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace slime::debug {

bool enabled();
void setEnabled(bool on);
void toggle();

// A line in world units.
void drawLine(Vec3 from, Vec3 to, Color color = Color::white());
// A line from start along direction (its length is the direction's length).
void drawRay(Vec3 start, Vec3 direction, Color color = Color::white());
// Text at a screen position in pixels from the top-left corner (as an on-screen label).
void text(float x, float y, std::string_view text, Color color = Color::white());
// A named timing in milliseconds (a step phase, the world draw); the overlay lists the latest
// value and a smoothed average per name. Recorded even while drawing is off.
void profile(std::string_view name, double milliseconds);

struct Line {
    Vec3 from, to;
    Color color;
};
struct Label {
    float x, y;
    std::string text;
    Color color;
};
struct Timing {
    std::string name;
    double last = 0;
    double average = 0;  // exponential, about the last 30 values
};

// The current frame's lines and labels (the overlay and tests read them).
const std::vector<Line>& lines();
const std::vector<Label>& labels();
const std::vector<Timing>& timings();
// Forgets the frame's lines and labels (the overlay calls it after drawing them).
void endFrame();
void clearTimings();

}  // namespace slime::debug
