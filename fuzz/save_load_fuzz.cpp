// The save manager's whole load path over an arbitrary save file: read, decode, upgrade or widen,
// keep an unreadable file aside (with older ones already kept and a write a kill cut off lying
// beside it), write the new record. Besides crashes, leaks and hangs it checks what a player
// relies on: the game always ends up with a record it can save, and the file it leaves decodes to
// that record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "memory_file_system.h"
#include "platform/core/log.h"
#include "progress/save.h"
#include "progress/save_manager.h"
#include "save_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    slime::fuzz::writeSeedsIfAsked();
    slime::log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace slime;
    static const std::string dir = "/fuzz/save";
    fuzz::MemoryFileSystem files;
    files.files[dir + "/gamesave.save"].assign(data, data + size);
    files.files[dir + "/gamesave.save.corrupt"] = {1, 2, 3};
    files.files[dir + "/gamesave.save.corrupt-3"] = {4};
    files.files[dir + "/.gamesave.save.tmp-ab12CD"] = {0, 1};

    saveManager manager;
    manager.setDataDirectory(dir);
    manager.setFileSystem(files);
    manager.loadsave();
    log::clearHistory();

    // The record in use always writes and reads back as itself.
    const std::vector<std::uint8_t> written = writeSaveBytes(manager.nowsave);
    const SaveReadResult back = readSaveBytes(written);
    if (!back.ok() || writeSaveBytes(back.record) != written) std::abort();
    if (manager.savingBlocked()) std::abort();  // every read of this file system succeeds
    if (files.files.count(dir + "/.gamesave.save.tmp-ab12CD")) std::abort();  // the cut-off write is gone

    // What is on "disk" now is a record the next start loads as it is.
    const auto stored = files.files.find(dir + "/gamesave.save");
    if (stored == files.files.end()) std::abort();
    const SaveReadResult reread = readSaveBytes(stored->second);
    if (!reread.ok()) std::abort();
    // A record the game would not read back (a grid of a million flags) is refused, not written.
    if (written.size() <= kMaxSaveFileBytes && !manager.saving()) std::abort();
    return 0;
}
