// Every test binary runs headless and quiet, whoever starts it (ctest, a developer, a debugger):
// no window, no sound device, saves in the build tree. A variable already set is left as it is.
// Each test process keeps its saves in a folder of its own, so tests running side by side never read
// each other's save file.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::string& ownDataFolder() {
    static std::string folder;
    return folder;
}

void removeOwnDataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(ownDataFolder(), ec);
}

const bool kHeadless = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("SLIME_QUIET_LOG", "1", 0);
    if (!std::getenv("SLIME_DATA_DIR")) {
        ownDataFolder() = std::string(SLIME_TEST_DATA_DIR) + "/" + std::to_string(::getpid());
        ::setenv("SLIME_DATA_DIR", ownDataFolder().c_str(), 1);
        std::atexit(removeOwnDataFolder);
    }
    return true;
}();

}  // namespace
