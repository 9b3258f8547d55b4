#pragma once
// Scripted pointer input for tests and demos:
//   {"events": [{"frame": 10, "type": "down", "x": 900, "y": 500},
//               {"frame": 30, "type": "move", "x": 700, "y": 420},
//               {"frame": 40, "type": "up",   "x": 700, "y": 420}]}
// `frame` is the frame count (Time::frameCount()) of the frame that receives the event; the first
// frame is 1, and frame 0 also means the first frame. x, y are screen pixels, y up.
#include <string>
#include <vector>

#include "platform/input/pointer_event.h"

namespace slime {

struct ReplayEvent {
    long frame = 0;
    PointerEvent::Type type = PointerEvent::Type::Move;
    Vec2 position;
};

class Replay {
public:
    // False with a message that names the file and the bad event.
    static bool loadFile(const std::string& path, Replay& out, std::string& error);
    static bool parse(const std::string& json, const std::string& source, Replay& out, std::string& error);

    // Sorted by frame; events of one frame keep their order in the file.
    const std::vector<ReplayEvent>& events() const { return events_; }
    void add(ReplayEvent e);

    // Queues the events due up to and including `frame` that were not played yet.
    void playUntil(long frame);
    void rewind() { next_ = 0; }
    bool finished() const { return next_ >= events_.size(); }

private:
    std::vector<ReplayEvent> events_;
    size_t next_ = 0;
};

}  // namespace slime
