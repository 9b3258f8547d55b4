#include "platform/input/input.h"

#include <algorithm>

namespace slime {

bool Input::keyPressed(int key) { return std::find(frameKeys_.begin(), frameKeys_.end(), key) != frameKeys_.end(); }

void Input::apply(const PointerEvent& e) {
    frameEvents_.push_back(e);
    switch (e.type) {
        case PointerEvent::Type::Down:
            if (held_) return;  // a second finger while the first is down
            held_ = true;
            down_ = true;
            owner_ = e.pointerId;
            position_ = e.position;
            return;
        case PointerEvent::Type::Move:
            // Follows the pointer that holds the press, or a hovering mouse.
            if ((held_ && e.pointerId == owner_) || (!held_ && e.pointerId == PointerEvent::kMouse))
                position_ = e.position;
            return;
        case PointerEvent::Type::Up:
            if (!held_ || e.pointerId != owner_) return;
            held_ = false;
            up_ = true;
            position_ = e.position;
            return;
    }
}

void Input::beginFrame() {
    down_ = up_ = false;
    frameEvents_.clear();
    frameKeys_.swap(pendingKeys_);
    pendingKeys_.clear();
    // Swap so that events queued while applying (none today) wait for the next frame.
    std::vector<PointerEvent> batch;
    batch.swap(pending_);
    for (const PointerEvent& e : batch) apply(e);
    // A replay's press is scripted and ends on its own.
    if (releasePending_ && held_ && owner_ != PointerEvent::kReplay) apply({PointerEvent::Type::Up, position_, owner_});
    releasePending_ = false;
    batch.clear();
    if (pending_.empty()) pending_.swap(batch);  // keep the capacity
}

void Input::reset() {
    down_ = held_ = up_ = releasePending_ = false;
    position_ = {};
    owner_ = PointerEvent::kMouse;
    pending_.clear();
    frameEvents_.clear();
    pendingKeys_.clear();
    frameKeys_.clear();
}

}  // namespace slime
