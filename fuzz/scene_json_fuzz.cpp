// Scene and template files as a player's download or a mod could hold them: whatever the text,
// loading either builds the objects or fails with a message, and never crashes, leaks or hangs.
// A file with "objects" loads as a scene, any other object is placed as a template; what builds
// then runs one frame. Placed prefabs come from the game's own data folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/core/time.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    slime::log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace slime;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Time::reset();
    {
        Scene scene("fuzz");
        std::string error;
        bool built = false;
        if (text.find("\"objects\"") != std::string_view::npos) {
            built = loadSceneText(scene, text, "scenes/fuzz", error);
        } else if (auto t = Template::parse(text, "fuzz", error)) {
            built = scene.instantiate(*t, nullptr, &error) != nullptr;
        }
        if (!built && error.empty()) std::abort();  // a refusal always says why
        if (built) scene.frame(0.02f);
    }
    log::clearHistory();
    return 0;
}
