/*
 * Sends each log line through write(), which stores it in a bounded in-memory history and copies
 * it to standard error and the log file when those are on. The queries read only the history.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <cstdlib>

namespace slime::log {
namespace {
constexpr size_t kMaxHistory = 20000;
std::vector<Line>& lines() {
    static std::vector<Line> l;
    return l;
}
FILE* logFile = nullptr;
bool echo = std::getenv("SLIME_QUIET_LOG") == nullptr;

void write(Level level, std::string_view text) {
    auto& h = lines();
    // At 20000 lines the oldest 10000 go in one step, so the shifting cost is not paid on each new
    // line.
    if (h.size() >= kMaxHistory) h.erase(h.begin(), h.begin() + kMaxHistory / 2);
    // Stored without the prefix, so contains() and count() match the bare text at any level.
    h.push_back({level, std::string(text)});
    const char* prefix = level == Level::Info ? "" : (level == Level::Warning ? "warning: " : "error: ");
    if (echo) std::fprintf(stderr, "%s%.*s\n", prefix, int(text.size()), text.data());
    if (logFile) {
        std::fprintf(logFile, "%s%.*s\n", prefix, int(text.size()), text.data());
        // Flushed per line, so the file is current even if the program then crashes.
        std::fflush(logFile);
    }
}
}  // namespace

void info(std::string_view text) { write(Level::Info, text); }
void warning(std::string_view text) { write(Level::Warning, text); }
void error(std::string_view text) { write(Level::Error, text); }

const std::vector<Line>& history() { return lines(); }
void clearHistory() { lines().clear(); }
bool contains(std::string_view text) { return count(text) > 0; }
int count(std::string_view text) {
    int n = 0;
    for (auto& l : lines()) n += l.text == text;
    return n;
}

bool setFile(const std::string& path) {
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
    if (path.empty()) return true;
    logFile = std::fopen(path.c_str(), "a");
    return logFile != nullptr;
}
void setEcho(bool on) { echo = on; }

}  // namespace slime::log
