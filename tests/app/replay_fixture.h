#pragma once
// The recorded drags of tests/fixtures/replays/<name>.json, as --replay reads them.
#include <memory>
#include <string>

#include "platform/core/resources.h"
#include "platform/input/replay.h"

namespace slime::test {

// nullptr with the reason in `error` when the file cannot be read or parsed.
inline std::shared_ptr<Replay> loadReplayFixture(const std::string& name, std::string& error) {
    std::string text;
    const std::string file = std::string(SLIME_SOURCE_DIR) + "/tests/fixtures/replays/" + name + ".json";
    if (!Resources::readTextFile(file, text)) {
        error = file + ": cannot be read";
        return nullptr;
    }
    auto replay = std::make_shared<Replay>();
    if (!Replay::parse(text, file, *replay, error)) return nullptr;
    return replay;
}

}  // namespace slime::test
