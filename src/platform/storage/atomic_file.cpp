/*
 * Replaces a file by way of a temporary one, and clears up temporaries left by interrupted runs. A
 * write goes through create, write, sync, close and rename in that order, and a failure at any of
 * these steps ends it with a message. Writing and clearing up build names from the same prefix
 * helper, which is how leftovers are recognised later.
 */
#include "platform/storage/atomic_file.h"

namespace slime {
namespace {

constexpr const char* kTemporaryInfix = ".tmp-";
constexpr std::size_t kUniqueLength = 6;  // the "XXXXXX" the system replaces

std::filesystem::path directoryOf(const std::filesystem::path& target) {
    // A bare file name has an empty parent path, which could not be opened or listed as a
    // directory.
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

std::string temporaryPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + kTemporaryInfix;
}

std::string reason(const char* step, const std::filesystem::path& path, const std::error_code& ec) {
    return std::string(step) + " '" + path.string() + "': " + ec.message();
}

}  // namespace

AtomicWriteResult writeFileAtomically(FileSystem& fs, const std::filesystem::path& target,
                                      std::span<const std::uint8_t> bytes) {
    const std::filesystem::path dir = directoryOf(target);
    // For target "save.dat" the file name is ".save.dat.tmp-XXXXXX". It is a mutable string
    // because createTemporary writes the final name back into it.
    std::string name = (dir / (temporaryPrefix(target) + std::string(kUniqueLength, 'X'))).string();

    FileSystem::Handle handle = -1;
    if (std::error_code ec = fs.createTemporary(name, handle)) return {reason("cannot create a temporary file in", dir, ec)};
    const std::filesystem::path temp = name;

    // The reason is taken before cleaning up, which may change the system's last error.
    auto fail = [&](const char* step, const std::filesystem::path& about, const std::error_code& ec, bool stillOpen) {
        AtomicWriteResult r{reason(step, about, ec)};
        if (stillOpen) fs.close(handle);
        fs.remove(temp);
        return r;
    };

    if (std::error_code ec = fs.write(handle, bytes)) return fail("cannot write", temp, ec, true);
    // Must come before the rename, or a crash could leave the target's name on data that never
    // reached the disk.
    if (std::error_code ec = fs.sync(handle)) return fail("cannot flush", temp, ec, true);
    // The handle counts as closed even when close reports an error, so the cleanup must not close
    // it a second time.
    if (std::error_code ec = fs.close(handle)) return fail("cannot close", temp, ec, false);
    if (std::error_code ec = fs.rename(temp, target)) return fail("cannot rename the new file over", target, ec, false);
    // Makes the rename itself durable.
    fs.syncDirectory(dir);
    return {};
}

AtomicWriteResult writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
    return writeFileAtomically(realFileSystem(), target, bytes);
}

bool isTemporaryFileOf(const std::filesystem::path& target, const std::string& name) {
    const std::string prefix = temporaryPrefix(target);
    // The exact length matters as well as the prefix: for "save.dat" the prefix has 14 characters,
    // so only names of 20 go on to the suffix check.
    if (name.size() != prefix.size() + kUniqueLength || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

StaleTemporaries removeStaleTemporaries(FileSystem& fs, const std::filesystem::path& target) {
    StaleTemporaries result;
    const std::filesystem::path dir = directoryOf(target);
    std::vector<std::string> names;
    if (std::error_code ec = fs.list(dir, names)) {
        // A directory that is not there yet holds no leftovers.
        if (ec != std::errc::no_such_file_or_directory) result.error = reason("cannot list", dir, ec);
        return result;
    }
    for (const std::string& name : names) {
        if (!isTemporaryFileOf(target, name)) continue;
        if (std::error_code ec = fs.remove(dir / name)) {
            // Keeps the first failure and carries on, so one stubborn file does not stop the
            // others from being removed.
            if (result.error.empty()) result.error = reason("cannot remove", dir / name, ec);
        } else {
            ++result.removed;
        }
    }
    return result;
}

}  // namespace slime
