#pragma once
// Writes down the pointer input of a run in the replay format (see replay.h), so that a level
// played by hand can be played again by --replay. It follows the press that the game follows:
// the first pointer down until it is lifted; other fingers and a hovering mouse are left out.
// Positions are screen pixels of the run: play the recording back at the same screen size.
#include <string>
#include <vector>

#include "platform/input/replay.h"

namespace slime {

class ReplayRecorder {
public:
    // Takes the raw events that frame `frame` received (Input::events()).
    void capture(long frame, const std::vector<PointerEvent>& events);
    const std::vector<ReplayEvent>& events() const { return events_; }
    // The recording as replay JSON, one event a line.
    std::string toJson() const;
    // False with a message naming the file.
    bool writeFile(const std::string& path, std::string& error) const;

private:
    std::vector<ReplayEvent> events_;
    bool held_ = false;
    long long owner_ = 0;
};

}  // namespace slime
