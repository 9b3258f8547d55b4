/*
 * Turns replay JSON into events sorted by frame and feeds them to Input as scripted pointer input.
 * Loading goes through parse, which checks each event before keeping it. After that playUntil
 * walks the sorted list with the cursor next_, and add keeps both the order and the cursor right.
 */
#include "platform/input/replay.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include "platform/core/data_json.h"
#include "platform/core/resources.h"
#include "platform/input/input.h"

namespace slime {
using json = nlohmann::json;

bool Replay::loadFile(const std::string& path, Replay& out, std::string& error) {
    std::string text, why;
    if (!Resources::readTextFile(path, text, &why)) {
        error = !why.empty() ? why : "cannot read the replay file '" + path + "'";
        return false;
    }
    return parse(text, path, out, error);
}

bool Replay::parse(const std::string& text, const std::string& source, Replay& out, std::string& error) {
    // Emptied before any check, so a failed parse leaves only the events read before the bad one,
    // not yet sorted.
    out = Replay();
    const char* shape = " (expected {\"events\": [{\"frame\": 10, \"type\": \"down\", \"x\": 900, \"y\": 500}, ...]})";
    json j;
    std::string why;
    if (!parseDataJson(text, j, why)) {
        error = "replay " + source + ": " + why + shape;
        return false;
    }
    if (!j.is_object() || !j.contains("events") || !j["events"].is_array()) {
        error = "replay " + source + ": needs an \"events\" list" + shape;
        return false;
    }
    const json& list = j["events"];
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        std::string where = "replay " + source + ": event " + std::to_string(i) + ": ";
        if (!e.is_object()) {
            error = where + "expects an object" + shape;
            return false;
        }
        for (auto& [key, v] : e.items())
            if (key != "frame" && key != "type" && key != "x" && key != "y") {
                error = where + "unknown field '" + key + "' (an event has frame, type, x and y)";
                return false;
            }
        ReplayEvent ev;
        // Frames count from 1, as the run's own frames do: frame 1 is the first one played.
        if (!e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<long long>() < 1) {
            error = where + "\"frame\" expects a whole number of frames from 1 (the first frame)";
            return false;
        }
        ev.frame = long(e["frame"].get<long long>());
        std::string type = e.contains("type") && e["type"].is_string() ? e["type"].get<std::string>() : "";
        if (type == "down") ev.type = PointerEvent::Type::Down;
        else if (type == "move") ev.type = PointerEvent::Type::Move;
        else if (type == "up") ev.type = PointerEvent::Type::Up;
        else {
            error = where + "\"type\" expects \"down\", \"move\" or \"up\"";
            return false;
        }
        for (const char* axis : {"x", "y"}) {
            if (!e.contains(axis) || !e[axis].is_number() || !std::isfinite(e[axis].get<double>())) {
                error = where + "\"" + axis + "\" expects a number of screen pixels";
                return false;
            }
        }
        ev.position = {e["x"].get<float>(), e["y"].get<float>()};
        out.events_.push_back(ev);
    }
    // playUntil stops at the first later frame, so the list must be in order; a stable sort keeps
    // a down ahead of an up written after it for the same frame.
    std::stable_sort(out.events_.begin(), out.events_.end(),
                     [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
    return true;
}

void Replay::add(ReplayEvent e) {
    // Lands after the events of its own frame: adding frame 10 to 5, 10, 10, 20 gives index 3.
    auto at = std::upper_bound(events_.begin(), events_.end(), e.frame,
                               [](long f, const ReplayEvent& x) { return f < x.frame; });
    size_t index = size_t(at - events_.begin());
    events_.insert(at, e);
    // An event put before the cursor counts as played, and the cursor moves along so that no event
    // repeats. At the cursor itself nothing shifts: with next_ at 3 and index 3, the new event
    // plays next.
    if (index < next_) ++next_;
}

void Replay::playUntil(long frame) {
    // Frames passed over are caught up: events at 3 and 5 both go out on a first call with 6, and
    // a second call with 6 queues nothing.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const ReplayEvent& e = events_[next_++];
        Input::queue({e.type, e.position, PointerEvent::kReplay});
    }
}

}  // namespace slime
