/*
 * Keeps file contents in one map from path to bytes, and a second map from each open handle to its
 * path. A write goes from handle to path to bytes and shows at once, so a sync has nothing to do
 * but check the handle. A handle follows the path, not the contents: close it before a rename, or
 * a later write starts a new file under the old name. Callers can fill and inspect the public map
 * directly, around the code they exercise.
 */
#pragma once
// A file system in memory for the fuzzers: the save manager's whole load path (read, keep aside,
// write, rename) runs a hundred thousand times a second without touching the disk or flushing.
#include <map>
#include <string>

#include "platform/storage/file_system.h"

namespace slime::fuzz {

class MemoryFileSystem final : public FileSystem {
public:
    std::map<std::string, std::vector<std::uint8_t>> files;  // by full path

    std::error_code createTemporary(std::string& pattern, Handle& handle) override {
        if (pattern.size() < 6) return std::make_error_code(std::errc::invalid_argument);
        // Stays within 100000 to 999999, so it exactly fills the six characters it replaces; the
        // first call gives 100001. The caller reads the finished name back from `pattern`.
        const std::string unique = std::to_string(100000 + (++serial_ % 900000));
        pattern.replace(pattern.size() - 6, 6, unique);
        handle = Handle(++nextHandle_);
        open_[handle] = pattern;
        files[pattern].clear();
        return {};
    }
    std::error_code write(Handle handle, std::span<const std::uint8_t> bytes) override {
        auto it = open_.find(handle);
        if (it == open_.end()) return std::make_error_code(std::errc::bad_file_descriptor);
        auto& file = files[it->second];
        file.insert(file.end(), bytes.begin(), bytes.end());
        return {};
    }
    std::error_code sync(Handle handle) override {
        return open_.count(handle) ? std::error_code() : std::make_error_code(std::errc::bad_file_descriptor);
    }
    std::error_code close(Handle handle) override {
        return open_.erase(handle) ? std::error_code() : std::make_error_code(std::errc::bad_file_descriptor);
    }
    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        auto it = files.find(from.string());
        if (it == files.end()) return std::make_error_code(std::errc::no_such_file_or_directory);
        auto bytes = std::move(it->second);
        // Erased before the target is stored, so renaming a path onto itself keeps its bytes. A
        // file already at the target is replaced.
        files.erase(it);
        files[to.string()] = std::move(bytes);
        return {};
    }
    void syncDirectory(const std::filesystem::path&) override {}
    std::error_code remove(const std::filesystem::path& path) override {
        // A path that is not there also counts as removed.
        files.erase(path.string());
        return {};
    }
    std::error_code createDirectories(const std::filesystem::path&) override { return {}; }
    std::error_code list(const std::filesystem::path& directory, std::vector<std::string>& names) override {
        names.clear();
        const std::string prefix = directory.string() + "/";
        // Direct children only: listing "/a" turns "/a/b" into "b" and skips "/a/b/c". A directory
        // with no files gives an empty list and success.
        for (const auto& [path, bytes] : files)
            if (path.compare(0, prefix.size(), prefix) == 0 && path.find('/', prefix.size()) == std::string::npos)
                names.push_back(path.substr(prefix.size()));
        return {};
    }
    ReadResult readFile(const std::filesystem::path& path, std::size_t limit) override {
        ReadResult r;
        auto it = files.find(path.string());
        if (it == files.end()) {
            r.status = ReadStatus::Missing;
        } else if (it->second.size() > limit) {
            // A file of exactly `limit` bytes is still read.
            r.status = ReadStatus::TooLarge;
        } else {
            r.status = ReadStatus::Read;
            r.bytes = it->second;
        }
        return r;
    }

private:
    std::map<Handle, std::string> open_;
    int nextHandle_ = 2;
    unsigned serial_ = 0;
};

}  // namespace slime::fuzz
