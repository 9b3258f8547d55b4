/*
 * Keeps process-wide state that the host and game code share through free functions: data folder,
 * device callbacks, pending scene name, quit flag and memory trimmers. The data folder is worked
 * out on first request and then kept. Scene loads and quitting are only noted here, for a caller
 * that asks for them later.
 */
#include "platform/core/services.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace slime {
namespace {
std::string& dataDir() {
    // Built on first use, so initializers of statics in other files can already call in.
    static std::string d;
    return d;
}
DeviceQueries& queries() {
    static DeviceQueries q;
    return q;
}
std::string pendingScene;
bool quitFlag = false;
int collections = 0;
std::vector<std::function<void()>>& trimmers() {
    static std::vector<std::function<void()>> t;
    return t;
}
}  // namespace

void setDeviceQueries(DeviceQueries q) { queries() = q; }
const DeviceQueries& deviceQueries() { return queries(); }

const std::string& persistentDataPath() {
    std::string& d = dataDir();
    // Once set, the folder no longer follows the environment or the device queries.
    if (d.empty()) {
        if (const char* env = std::getenv("SLIME_DATA_DIR"); env && *env) {
            d = env;
        } else if (queries().userDataFolder) {
            d = queries().userDataFolder();
        }
        if (d.empty()) d = ".";
        std::error_code ec;
        // A failure is not reported here; the path is returned all the same.
        std::filesystem::create_directories(d, ec);
    }
    return d;
}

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
    if (queries().preferredLanguage)
        if (std::string device = queries().preferredLanguage(); !device.empty()) lang = device;
    return lang;
}

void requestSceneLoad(const std::string& name) { pendingScene = name; }
std::string takeSceneLoadRequest() {
    std::string s;
    // Swapping empties the request, so it is handed out once. Of two requests made before that,
    // the later one counts.
    s.swap(pendingScene);
    return s;
}

void addMemoryTrimmer(std::function<void()> trimmer) { trimmers().push_back(std::move(trimmer)); }
void collectUnusedMemory() {
    ++collections;
    Resources::clearCache();
    for (auto& t : trimmers()) t();
}
int memoryCollections() { return collections; }

void requestQuit() { quitFlag = true; }
bool quitRequested() { return quitFlag; }

}  // namespace slime
