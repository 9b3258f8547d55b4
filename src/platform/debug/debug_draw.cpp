/*
 * Collects debug lines, labels and timings in one function-local static that all the functions
 * here share. Drawing calls append only while enabled, through frameState(), which drops the
 * previous frame's lines and labels on first use in a new frame. Timings bypass that check and
 * last until clearTimings().
 */
#include "platform/debug/debug_draw.h"

#include <algorithm>

#include "platform/core/time.h"

namespace slime::debug {
namespace {
struct State {
    bool enabled = false;
    // Frame counts start at 0, so -1 makes the first access count as a new frame.
    long frame = -1;  // frame whose lines are held
    std::vector<Line> lines;
    std::vector<Label> labels;
    std::vector<Timing> timings;
};
State& state() {
    static State s;
    return s;
}
// Frames without an overlay (no window, tests) never call endFrame(); a new frame starts clean.
State& frameState() {
    State& s = state();
    if (s.frame != Time::frameCount()) {
        s.lines.clear();
        s.labels.clear();
        s.frame = Time::frameCount();
    }
    return s;
}
}  // namespace

bool enabled() { return state().enabled; }
void setEnabled(bool on) { state().enabled = on; }
void toggle() { state().enabled = !state().enabled; }

void drawLine(Vec3 from, Vec3 to, Color color) {
    if (!state().enabled) return;
    frameState().lines.push_back({from, to, color});
}

void drawRay(Vec3 start, Vec3 direction, Color color) { drawLine(start, start + direction, color); }

void text(float x, float y, std::string_view t, Color color) {
    if (!state().enabled) return;
    frameState().labels.push_back({x, y, std::string(t), color});
}

void profile(std::string_view name, double ms) {
    auto& list = state().timings;
    auto it = std::find_if(list.begin(), list.end(), [&](const Timing& t) { return t.name == name; });
    if (it == list.end()) {
        // The first sample seeds the average, so it does not have to climb from zero.
        list.push_back({std::string(name), ms, ms});
        return;
    }
    it->last = ms;
    // Moves a thirtieth of the way to the new sample: average 30 and ms 60 give 31.
    it->average += (ms - it->average) / 30.0;
}

// Reading also goes through frameState(), so stale lines from an earlier frame are never returned.
const std::vector<Line>& lines() { return frameState().lines; }
const std::vector<Label>& labels() { return frameState().labels; }
const std::vector<Timing>& timings() { return state().timings; }

void endFrame() {
    state().lines.clear();
    state().labels.clear();
}

void clearTimings() { state().timings.clear(); }

}  // namespace slime::debug
