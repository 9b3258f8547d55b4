#pragma once
// Replacing a file so that a crash or a full disk never leaves it half written.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/storage/file_system.h"

namespace slime {

struct AtomicWriteResult {
    std::string error;   // empty on success; otherwise what failed, with the system's reason
    bool ok() const { return error.empty(); }
};

// Writes `bytes` to a new temporary file beside `target` (same directory, so the rename cannot
// cross file systems), flushes it to disk, then renames it over `target` and flushes the
// directory entry. Readers see either the old file or the whole new one. On any failure the
// temporary file is removed and `target` is left exactly as it was; a program killed midway
// leaves at most a stray temporary file (see removeStaleTemporaries).
AtomicWriteResult writeFileAtomically(FileSystem& fs, const std::filesystem::path& target,
                                      std::span<const std::uint8_t> bytes);
AtomicWriteResult writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// Whether `name` (a bare file name) is one of the temporary files writeFileAtomically makes for
// `target`: "." + the target's name + ".tmp-" + six letters or digits.
bool isTemporaryFileOf(const std::filesystem::path& target, const std::string& name);

struct StaleTemporaries {
    int removed = 0;
    std::string error;   // the first failure to list or remove, empty if none
};
// Removes the temporary files a killed writeFileAtomically left beside `target`. Only call it
// while nothing is writing `target`.
StaleTemporaries removeStaleTemporaries(FileSystem& fs, const std::filesystem::path& target);

}  // namespace slime
