#pragma once
// A file system for tests: the real one, except that it can "kill" the program at a chosen step
// (the step is not done, a write is cut off half way, and Killed is thrown so that no cleanup
// runs), and can make every read fail with a chosen error.
#include <string>
#include <system_error>
#include <vector>

#include "platform/storage/file_system.h"

namespace slime::storage_test {

struct Killed {
    std::string step;
};

class StoppingFileSystem : public FileSystem {
public:
    int stopAt = -1;               // the step, counted from 0, at which the program dies; -1 never
    std::vector<std::string> steps;  // the steps done or begun, e.g. "rename .gamesave.save.tmp-ab12CD"
    std::error_code readError;     // when set, every readFile fails with it

    std::error_code createTemporary(std::string& pattern, Handle& handle) override {
        step("create temporary", std::filesystem::path(pattern).filename().string());
        return real().createTemporary(pattern, handle);
    }
    std::error_code write(Handle handle, std::span<const std::uint8_t> bytes) override {
        if (stopping()) real().write(handle, bytes.first(bytes.size() / 2));  // cut off half way
        step("write", std::to_string(bytes.size()) + " bytes");
        return real().write(handle, bytes);
    }
    std::error_code sync(Handle handle) override {
        step("flush", "");
        return real().sync(handle);
    }
    std::error_code close(Handle handle) override {
        step("close", "");
        return real().close(handle);
    }
    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        step("rename", from.filename().string() + " to " + to.filename().string());
        return real().rename(from, to);
    }
    void syncDirectory(const std::filesystem::path& directory) override {
        step("flush directory", "");
        real().syncDirectory(directory);
    }
    std::error_code remove(const std::filesystem::path& path) override {
        step("remove", path.filename().string());
        return real().remove(path);
    }
    std::error_code createDirectories(const std::filesystem::path& directory) override {
        step("create directories", "");
        return real().createDirectories(directory);
    }
    std::error_code list(const std::filesystem::path& directory, std::vector<std::string>& names) override {
        return real().list(directory, names);
    }
    ReadResult readFile(const std::filesystem::path& path, std::size_t limit) override {
        if (readError) {
            ReadResult failed;
            failed.status = ReadStatus::Failed;
            failed.error = readError;
            return failed;
        }
        return real().readFile(path, limit);
    }

private:
    static FileSystem& real() { return realFileSystem(); }
    bool stopping() const { return stopAt == static_cast<int>(steps.size()); }
    // Counts a step; at the stop point the program dies before doing it.
    void step(const char* what, const std::string& about) {
        const bool die = stopping();
        steps.push_back(about.empty() ? std::string(what) : std::string(what) + " " + about);
        if (die) throw Killed{steps.back()};
    }
};

}  // namespace slime::storage_test
