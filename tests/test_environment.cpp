// Every test binary runs headless and quiet, whoever starts it (ctest, a developer, a debugger):
// no window, no sound device, saves in the build tree. A variable already set is left as it is.
#include <cstdlib>

namespace {

const bool kHeadless = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("SLIME_QUIET_LOG", "1", 0);
    ::setenv("SLIME_DATA_DIR", SLIME_TEST_DATA_DIR, 0);
    return true;
}();

}  // namespace
