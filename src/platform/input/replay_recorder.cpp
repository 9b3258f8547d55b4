/*
 * Filters raw events with the same press-and-owner rule as Input, collects them across frames, and
 * turns the list into text that Replay::parse reads. Pointer ids are not kept.
 */
#include "platform/input/replay_recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace slime {

void ReplayRecorder::capture(long frame, const std::vector<PointerEvent>& events) {
    using T = PointerEvent::Type;
    for (const PointerEvent& e : events) {
        if (e.type == T::Down) {
            // A second finger pressed during the hold must not take over owner_.
            if (held_) continue;
            held_ = true;
            owner_ = e.pointerId;
        } else if (!held_ || e.pointerId != owner_) {
            continue;
        } else if (e.type == T::Up) {
            // The release itself is still stored below; later moves are dropped until the next
            // press.
            held_ = false;
        }
        // Frame 0 is the start-up frame: a replay plays it as frame 1.
        events_.push_back({frame < 1 ? 1 : frame, e.type, e.position});
    }
}

std::string ReplayRecorder::toJson() const {
    std::string s = "{\"events\": [";
    for (size_t i = 0; i < events_.size(); ++i) {
        const ReplayEvent& e = events_[i];
        const char* type = e.type == PointerEvent::Type::Down ? "down" : e.type == PointerEvent::Type::Up ? "up" : "move";
        // The longest line stays under 100 characters: 20 for the frame, 15 for each coordinate.
        char line[160];
        // %.9g keeps a float exactly, so a recording of a replay plays the same drags.
        std::snprintf(line, sizeof line, "%s\n  {\"frame\": %ld, \"type\": \"%s\", \"x\": %.9g, \"y\": %.9g}",
                      i ? "," : "", e.frame, type, double(e.position.x), double(e.position.y));
        s += line;
    }
    s += "\n]}\n";
    return s;
}

bool ReplayRecorder::writeFile(const std::string& path, std::string& error) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "--record: cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    const std::string text = toJson();
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose runs first in the test, so the file is closed even after a short write, and a failed
    // flush of buffered data counts as an error too.
    if (std::fclose(f) != 0 || !ok) {
        error = "--record: writing '" + path + "' failed: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace slime
