#include "platform/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace slime {
namespace {

std::string reason(const char* step, const std::filesystem::path& path) {
    return std::string(step) + " '" + path.string() + "': " + std::strerror(errno);
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {  // no progress and no error: treat as a full device
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

AtomicWriteResult writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string pattern = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();

    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return {reason("cannot create a temporary file in", dir)};
    const std::filesystem::path temp = pattern;

    // The reason is taken before cleaning up, which may overwrite errno.
    auto fail = [&](const char* step, const std::filesystem::path& about, bool stillOpen) {
        AtomicWriteResult r{reason(step, about)};
        if (stillOpen) ::close(fd);
        ::unlink(temp.c_str());
        return r;
    };

    // mkostemp makes the file 0600; a save file is an ordinary user file.
    ::fchmod(fd, 0644);
    if (!writeAll(fd, bytes)) return fail("cannot write", temp, true);
    if (::fsync(fd) != 0) return fail("cannot flush", temp, true);
    if (::close(fd) != 0) return fail("cannot close", temp, false);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot rename the new file over", target, false);

    // Make the rename itself durable. Best effort: some file systems refuse fsync on directories,
    // and the data is already safely in place either way.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

}  // namespace slime
