#pragma once
// The game's command line.
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace slime {

struct CommandLine {
    EngineOptions engine;
    std::string dataDir;  // --data-dir
    std::string logFile;  // --log
    bool help = false;
};

// False with a message for an unknown flag or a missing or bad value.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
const char* commandLineHelp();

}  // namespace slime
