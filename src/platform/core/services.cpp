/*
 * Holds process-wide state behind free functions: the writable data folder, the pending scene
 * request, the memory trimmers and the quit flag. Scene and quit requests are only recorded here,
 * for other code to poll.
 */
#include "platform/core/services.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace slime {
namespace {
std::string& dataDir() {
    static std::string d;
    return d;
}
std::string pendingScene;
bool quitFlag = false;
int collections = 0;
std::vector<std::function<void()>>& trimmers() {
    static std::vector<std::function<void()>> t;
    return t;
}
}  // namespace

// Chosen on first use and kept: SLIME_DATA_DIR, then SDL's preference folder, then the working
// directory. Setting an empty path makes the next call choose again.
const std::string& persistentDataPath() {
    std::string& d = dataDir();
    if (d.empty()) {
        if (const char* env = std::getenv("SLIME_DATA_DIR"); env && *env) {
            d = env;
        } else if (char* pref = SDL_GetPrefPath("slimestudio", "slime")) {
            d = pref;
            SDL_free(pref);
            if (!d.empty() && d.back() == '/') d.pop_back();
        } else {
            d = ".";
        }
        std::error_code ec;
        std::filesystem::create_directories(d, ec);
    }
    return d;
}

// Trailing slashes are cut, but a lone "/" stays: "saves//" becomes "saves".
void setPersistentDataPath(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    dataDir() = std::move(dir);
    std::error_code ec;
    if (!dataDir().empty()) std::filesystem::create_directories(dataDir(), ec);
    if (ec) log::warning("cannot create data folder '" + dataDir() + "': " + ec.message());
}

std::string deviceLanguage() {
    if (const char* env = std::getenv("SLIME_LANGUAGE"); env && *env) return env;
    std::string lang = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) lang = locales[0].language;
        SDL_free(locales);
    }
    return lang;
}

void requestSceneLoad(const std::string& name) { pendingScene = name; }
// The swap clears the request, so it is handed out once; a newer request replaces one not yet
// taken.
std::string takeSceneLoadRequest() {
    std::string s;
    s.swap(pendingScene);
    return s;
}

void addMemoryTrimmer(std::function<void()> trimmer) { trimmers().push_back(std::move(trimmer)); }
// Cached resources are dropped before the trimmers run, in the order they were added.
void collectUnusedMemory() {
    ++collections;
    Resources::clearCache();
    for (auto& t : trimmers()) t();
}
int memoryCollections() { return collections; }

void requestQuit() { quitFlag = true; }
bool quitRequested() { return quitFlag; }

}  // namespace slime
