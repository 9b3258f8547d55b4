#pragma once
// Save files a fuzzer starts from: without decodable records it never gets past the graph reader
// into the record decoding and the save manager's upgrades. Written by the save fuzzers when
// SLIME_WRITE_SEEDS names a folder (see fuzz/README.md); the copies in fuzz/corpus/ are kept.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "progress/save.h"

namespace slime::fuzz {

inline std::vector<save> seedRecords() {
    std::vector<save> records;
    save fresh;
    fresh.version = 1.0f;
    fresh.lvUnlock = BoolGrid(12, 3);
    fresh.lvUnlock.set(0, 0, true);
    records.push_back(fresh);

    save played = fresh;  // progress, coins and switches away from the defaults
    played.nowLevel = 5;
    played.nowRevivePoint = 2;
    played.coin = 1234;
    for (int level = 0; level < 6; ++level) played.lvUnlock.set(level, level % 3, true);
    played.bgmVol = false;
    played.audioVol = false;
    played.adTimes = 4;
    played.noAd = true;
    records.push_back(played);

    save older = played;  // an older format: upgraded on load
    older.version = 0.9f;
    records.push_back(older);

    save narrow = fresh;  // fewer levels and other columns than the game has: widened on load
    narrow.lvUnlock = BoolGrid(3, 2);
    narrow.lvUnlock.set(2, 1, true);
    records.push_back(narrow);

    save wide = fresh;  // more levels than the game has
    wide.lvUnlock = BoolGrid(40, 3);
    wide.lvUnlock.set(39, 2, true);
    records.push_back(wide);

    save empty = fresh;  // no levels at all, and odd numbers
    empty.lvUnlock = BoolGrid(0, 0);
    empty.nowLevel = -1;
    empty.coin = 2147483647;
    records.push_back(empty);
    return records;
}

// With SLIME_WRITE_SEEDS set: writes the seed records as numbered files there and ends the program.
inline void writeSeedsIfAsked() {
    const char* dir = std::getenv("SLIME_WRITE_SEEDS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    int n = 0;
    for (const save& record : seedRecords()) {
        const std::vector<std::uint8_t> bytes = writeSaveBytes(record);
        const std::string name = std::string(dir) + "/generated_" + std::to_string(++n) + ".save";
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::printf("wrote %d seed saves to %s\n", n, dir);
    std::exit(0);
}

}  // namespace slime::fuzz
