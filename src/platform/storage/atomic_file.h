#pragma once
// Replacing a file so that a crash or a full disk never leaves it half written.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace slime {

struct AtomicWriteResult {
    std::string error;   // empty on success; otherwise what failed, with the system's reason
    bool ok() const { return error.empty(); }
};

// Writes `bytes` to a new temporary file beside `target` (same directory, so the rename cannot
// cross file systems), flushes it to disk, then renames it over `target` and flushes the
// directory entry. Readers see either the old file or the whole new one. On any failure the
// temporary file is removed and `target` is left exactly as it was.
AtomicWriteResult writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

}  // namespace slime
