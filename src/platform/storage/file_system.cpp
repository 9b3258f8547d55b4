/*
 * Implements the file operations on POSIX calls, turning failures into error codes instead of
 * exceptions. Descriptors are plain ints that the caller must close after createTemporary, while
 * readFile and syncDirectory open and close their own. Interrupted reads and writes are retried,
 * and partial ones continue from where they stopped. The object holds no state, so one shared
 * instance serves all callers.
 */
#include "platform/storage/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace slime {
namespace {

// Call it straight after the failing call, since any later system call may overwrite errno.
std::error_code lastError() { return {errno, std::generic_category()}; }

class PosixFileSystem final : public FileSystem {
public:
    std::error_code createTemporary(std::string& pattern, Handle& handle) override {
        // mkostemp replaces the X's in place, so the caller's string ends up holding the real
        // name. O_CLOEXEC keeps the descriptor from leaking into programs started by exec.
        handle = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (handle < 0) return lastError();
        // mkostemp makes the file 0600; the files written here are ordinary user files.
        ::fchmod(handle, 0644);
        return {};
    }

    std::error_code write(Handle handle, std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        // The system may accept fewer bytes than asked: if 4096 of 10000 are taken, the next call
        // starts at offset 4096. An empty span succeeds without any call.
        while (done < bytes.size()) {
            const ssize_t n = ::write(handle, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return lastError();
            }
            if (n == 0) return std::make_error_code(std::errc::no_space_on_device);  // no progress, no error
            done += static_cast<std::size_t>(n);
        }
        return {};
    }

    std::error_code sync(Handle handle) override { return ::fsync(handle) == 0 ? std::error_code{} : lastError(); }
    std::error_code close(Handle handle) override { return ::close(handle) == 0 ? std::error_code{} : lastError(); }

    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code{} : lastError();
    }

    void syncDirectory(const std::filesystem::path& directory) override {
#ifdef __EMSCRIPTEN__
        // In the browser the folder is in memory: the page copies it into IndexedDB (web/pre.js).
        (void)directory;
        // The page may not define the hook, hence the test before calling it.
        EM_ASM({ if (Module.persistSaves) Module.persistSaves(); });
#else
        // Some file systems refuse fsync on directories; the data is in place either way.
        const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
#endif
    }

    std::error_code remove(const std::filesystem::path& path) override {
        // errno is looked at only when unlink has failed; a file already gone counts as removed.
        if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
        return lastError();
    }

    std::error_code createDirectories(const std::filesystem::path& directory) override {
        std::error_code ec;
        std::filesystem::create_directories(directory, ec);
        return ec;
    }

    std::error_code list(const std::filesystem::path& directory, std::vector<std::string>& names) override {
        names.clear();
        std::error_code ec;
        // The error_code overloads keep iteration from throwing. A failure midway ends the loop
        // and is returned, with the names gathered so far still in the list.
        for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        return ec;
    }

    ReadResult readFile(const std::filesystem::path& path, std::size_t limit) override {
        ReadResult result;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
            result.error = lastError();
            return result;
        }
        // Read to the end rather than trusting the size: one byte past the limit is enough to
        // know the file is too long.
        std::vector<std::uint8_t>& bytes = result.bytes;
        std::size_t done = 0;
        for (;;) {
            // The buffer grows by up to 4096 bytes past what was read, but never beyond limit + 1.
            // With limit 5000 it is 4096 long, then 5001.
            if (bytes.size() < done + 4096) bytes.resize(std::min(done + 4096, limit + 1));
            // No room left even after growing means limit + 1 bytes have been read, so the file is
            // too long.
            if (done == bytes.size()) break;
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                // The status needs no change here, as it starts out as Failed.
                result.error = lastError();
                ::close(fd);
                bytes.clear();
                return result;
            }
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        // Cuts off the unused tail of the buffer, which was sized ahead of the reads.
        bytes.resize(done);
        // A file of exactly limit bytes passes: the spare byte lets one more read report the end
        // of the file.
        if (done > limit) {
            result.status = ReadStatus::TooLarge;
            bytes.clear();
            return result;
        }
        result.status = ReadStatus::Read;
        return result;
    }
};

}  // namespace

FileSystem& realFileSystem() {
    // Built on first use, which C++ guarantees happens once even with several threads calling.
    static PosixFileSystem fs;
    return fs;
}

}  // namespace slime
