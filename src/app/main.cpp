// The game's entry point: flags, data folder, log, then the engine runs the start scene.
#include <SDL.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/command_line.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/render/sdl_front_end.h"
#include "progress/level_file_watcher.h"
#include "progress/level_mananger.h"

int main(int argc, char** argv) {
    using namespace slime;
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl;
    std::string error;
    if (!parseCommandLine(args, cl, error)) {
        std::fprintf(stderr, "slime: %s\n%s", error.c_str(), commandLineHelp());
        return 2;
    }
    if (cl.help) {
        std::fputs(commandLineHelp(), stdout);
        return 0;
    }
    if (!cl.logFile.empty() && !log::setFile(cl.logFile)) {
        std::fprintf(stderr, "slime: cannot write the log file '%s'\n", cl.logFile.c_str());
        return 2;
    }
    if (cl.engine.headless) {
        // No window and no sound device, whatever the environment asks for: a headless run must
        // not need a display, and must not open one where there is.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // A preview leaves the player's save alone: its start of the level is saved in a folder of its own.
    std::filesystem::path previewSaves;
    if (!cl.preview.empty() && cl.dataDir.empty()) {
        previewSaves = std::filesystem::temp_directory_path() / ("slime-preview-" + std::to_string(getpid()));
        cl.dataDir = previewSaves.string();
    }
    if (!cl.dataDir.empty()) setPersistentDataPath(cl.dataDir);
    levelFileWatcher::watch = !cl.engine.headless;
    if (cl.level > 0) levelMananger::directStart = {cl.level - 1, cl.checkpoint};
    setFrontEndFactory(createSdlFrontEnd);
#ifdef __EMSCRIPTEN__
    // The page runs the frames after main() returns, so the engine lives as long as the page.
    if (int code = (new Engine(cl.engine))->run(); code != Engine::kRunning) return code;
    return 0;
#endif
    int code;
    {
        Engine engine(cl.engine);
        code = engine.run();
    }
    SDL_Quit();  // after the engine: its scene and front end close their SDL parts first
    if (!previewSaves.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(previewSaves, ec);
    }
    return code;
}
