#pragma once
// The soft bodies inside a zone, kept by reference: a slime that is destroyed while inside (a
// respawn) drops out of the list by itself, so a zone never acts on a body that is gone.
#include <algorithm>
#include <vector>

#include "physics/wobbo_body.h"
#include "platform/core/object.h"
#include "platform/physics2d/collider.h"

namespace slime {

// The soft body of a collider tagged "Player", or nullptr.
inline WobboBody* playerBody(const Collider& collider) {
    return collider.compareTag("Player") ? collider.getComponent<WobboBody>() : nullptr;
}

class BodyList {
public:
    // False when the body was in the list already (one entry per body: it is pushed once).
    bool add(WobboBody& body) {
        prune();
        if (std::find(bodies_.begin(), bodies_.end(), &body) != bodies_.end()) return false;
        bodies_.emplace_back(&body);
        return true;
    }
    bool remove(WobboBody& body) { return std::erase(bodies_, Ref<WobboBody>(&body)) > 0; }
    bool contains(const WobboBody& body) const {
        return std::find(bodies_.begin(), bodies_.end(), &body) != bodies_.end();
    }
    // The bodies still alive, in order of entry.
    const std::vector<Ref<WobboBody>>& live() {
        prune();
        return bodies_;
    }
    size_t size() {
        prune();
        return bodies_.size();
    }

private:
    void prune() { std::erase_if(bodies_, [](const Ref<WobboBody>& b) { return !b; }); }
    std::vector<Ref<WobboBody>> bodies_;
};

}  // namespace slime
