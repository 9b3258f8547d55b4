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
    int level = 0;        // --level: level number from 1 to start at; 0 = the saved one
    int checkpoint = 0;   // --checkpoint: checkpoint of that level, 0 (its start) to 2
    std::string preview;  // --preview: picture of the whole level (with --level); set up in `engine`
    bool help = false;
};

// False with a message for an unknown flag or a missing or bad value.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
const char* commandLineHelp();

}  // namespace slime
