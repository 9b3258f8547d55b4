#pragma once
// Services the host provides to game code: persistent data directory, device language, scene
// reload by name, memory housekeeping, quitting.
#include <functional>
#include <string>

namespace slime {

// What only the device can tell. The window layer fills these in before main() runs; without it
// (the soft-body engine's own tests) the program folder is unknown, the per-user folder is the
// current folder and the language is English. Each returns "" when the device does not know.
struct DeviceQueries {
    std::string (*programFolder)() = nullptr;      // folder of the running program
    std::string (*userDataFolder)() = nullptr;     // per-user folder for saves, ends without '/'
    std::string (*preferredLanguage)() = nullptr;  // locale code of the first preferred language
};
void setDeviceQueries(DeviceQueries queries);
const DeviceQueries& deviceQueries();

// Folder for the save file. Order: setPersistentDataPath() (the --data-dir flag), the environment
// variable SLIME_DATA_DIR, else the device's per-user folder. Created when missing.
const std::string& persistentDataPath();
void setPersistentDataPath(std::string dir);

// Preferred language of the device, as a locale code ("zh", "en", ...); "en" when unknown.
// SLIME_LANGUAGE overrides it (tests, screenshots).
std::string deviceLanguage();

// Asks the engine to load the named scene at the end of the current frame (the current one is
// destroyed first). Without an engine (tests) the request is stored and can be read back.
void requestSceneLoad(const std::string& name);
std::string takeSceneLoadRequest();

// Memory housekeeping: trims caches that can be rebuilt (resource cache, pooled buffers).
// Subsystems register a trimmer; collectUnusedMemory() runs them all.
void addMemoryTrimmer(std::function<void()> trimmer);
void collectUnusedMemory();
int memoryCollections();

void requestQuit();
bool quitRequested();

}  // namespace slime
