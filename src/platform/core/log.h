#pragma once
// The game's log. Fixed diagnostic lines ("load save", "revive", ...) and engine warnings go here.
// Every line also goes to standard error and, when set, to a log file. Tests read the history.
#include <string>
#include <string_view>
#include <vector>

namespace slime::log {

enum class Level { Info, Warning, Error };

struct Line {
    Level level;
    std::string text;
};

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);

// Lines logged since the last clearHistory(), oldest first (bounded; the oldest are dropped).
const std::vector<Line>& history();
void clearHistory();
// True when a line with exactly this text was logged since the last clearHistory().
bool contains(std::string_view text);
// Number of lines with exactly this text since the last clearHistory().
int count(std::string_view text);

// Also write every line to this file (appending); empty closes it. False if it cannot be opened.
bool setFile(const std::string& path);
// Standard error output on or off (tests and benchmarks keep it quiet).
void setEcho(bool on);

}  // namespace slime::log
