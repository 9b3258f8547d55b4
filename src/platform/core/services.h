#pragma once
// Services the host provides to game code: persistent data directory, device language, scene
// reload by name, memory housekeeping, quitting.
#include <functional>
#include <string>

namespace slime {

// Folder for the save file. Order: setPersistentDataPath() (the --data-dir flag), the environment
// variable SLIME_DATA_DIR, else SDL's per-user preference folder. Created when missing.
const std::string& persistentDataPath();
void setPersistentDataPath(std::string dir);

// Preferred language of the device, as an SDL locale code ("zh", "en", ...); "en" when unknown.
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
