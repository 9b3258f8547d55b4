#pragma once
// The few file operations the save code needs, behind a small interface so tests can make them
// fail or stop the program midway (as a kill would) at any step. realFileSystem() is the
// operating system's.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace slime {

class FileSystem {
public:
    using Handle = int;
    virtual ~FileSystem() = default;

    // Creates and opens a new file named after `pattern`, whose last six characters are
    // "XXXXXX" and are replaced by a unique suffix; `pattern` becomes the file's name.
    virtual std::error_code createTemporary(std::string& pattern, Handle& handle) = 0;
    // Writes all of `bytes`, or fails.
    virtual std::error_code write(Handle handle, std::span<const std::uint8_t> bytes) = 0;
    // Flushes the file's data to the device.
    virtual std::error_code sync(Handle handle) = 0;
    virtual std::error_code close(Handle handle) = 0;
    // Replaces `to` with `from` in one step.
    virtual std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Makes the entries of a directory (a rename into it) durable; best effort, errors ignored.
    virtual void syncDirectory(const std::filesystem::path& directory) = 0;
    // Removes a file; a missing file is no error.
    virtual std::error_code remove(const std::filesystem::path& path) = 0;
    virtual std::error_code createDirectories(const std::filesystem::path& directory) = 0;
    // Names (not paths) of the entries of a directory.
    virtual std::error_code list(const std::filesystem::path& directory, std::vector<std::string>& names) = 0;

    enum class ReadStatus { Read, Missing, TooLarge, Failed };
    struct ReadResult {
        ReadStatus status = ReadStatus::Failed;
        std::vector<std::uint8_t> bytes;   // the whole file when Read
        std::error_code error;             // why, when Failed
    };
    // Reads a whole file of at most `limit` bytes. A longer file is TooLarge and is not read
    // past the limit; a file that does not exist is Missing; any other failure to open or read
    // is Failed.
    virtual ReadResult readFile(const std::filesystem::path& path, std::size_t limit) = 0;
};

FileSystem& realFileSystem();

}  // namespace slime
