/*
 * Finds the data folder, reads text files up to a size limit and hands out shared, cached
 * resources. A typed load from the header ends in loadErased, which checks the path, looks in the
 * cache, and otherwise runs the loader registered for that type. The root, the cache and the
 * loader table are function-local statics, so they are built on first use, even when that use is
 * another file's static initialiser.
 */
#include "platform/core/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/services.h"

namespace slime {
namespace fs = std::filesystem;
namespace {
std::string& rootStorage() {
    static std::string root;
    return root;
}
std::map<std::string, std::shared_ptr<void>>& cache() {
    static std::map<std::string, std::shared_ptr<void>> c;
    return c;
}
}  // namespace

const std::string& Resources::dataRoot() {
    std::string& root = rootStorage();
    // The answer is kept after the first search. An empty root means "not decided yet", so
    // setDataRoot("") makes the next call search again.
    if (!root.empty()) return root;
    if (const char* env = std::getenv("SLIME_DATA"); env && *env) return root = env;
    std::error_code ec;
    if (std::string base = deviceQueries().programFolder ? deviceQueries().programFolder() : ""; !base.empty()) {
        fs::path exe(base);
        // A data folder counts only if it holds "resources". Canonicalising removes the ".." from
        // the second candidate.
        for (fs::path p : {exe / "data", exe / ".." / "data"})
            if (fs::exists(p / "resources", ec)) return root = fs::weakly_canonical(p, ec).string();
    }
    return root = std::string(SLIME_SOURCE_DIR) + "/data";
}

void Resources::setDataRoot(std::string dir) {
    rootStorage() = std::move(dir);
    // Cached resources came from the old folder, and the same path may now name another file.
    clearCache();
}

bool Resources::isSafeRelativePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    fs::path p(path);
    // Checked part by part, so a name such as "a..b" passes while "a/../b" does not. The colon
    // test refuses drive prefixes such as "C:".
    for (auto& part : p)
        if (part == ".." || part.string().find(':') != std::string::npos) return false;
    return true;
}

bool Resources::readTextFile(const std::string& fullPath, std::string& out, std::string* error) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (error && fs::exists(fullPath, ec)) *error = fullPath + ": cannot be read";
        return false;
    }
    // Read in pieces up to one byte past the limit: the size on disk may lie (a pipe, a file
    // still growing), what was read does not.
    out.clear();
    char buffer[64 * 1024];
    while (in) {
        in.read(buffer, sizeof buffer);
        out.append(buffer, size_t(in.gcount()));
        // A file of exactly 16 << 20 = 16777216 bytes passes. Anything longer gives back its
        // memory and leaves out empty.
        if (out.size() > kMaxDataFileBytes) {
            out.clear();
            out.shrink_to_fit();
            if (error)
                *error = fullPath + ": larger than the " + std::to_string(kMaxDataFileBytes >> 20) +
                         " MB a data file may hold";
            return false;
        }
    }
    // Reaching the end also sets the fail bit, so only bad() tells a real read error from a normal
    // finish.
    if (in.bad()) {
        out.clear();
        if (error) *error = fullPath + ": cannot be read";
        return false;
    }
    return true;
}

std::map<std::type_index, Resources::Loader>& Resources::loaders() {
    static std::map<std::type_index, Loader> l;
    return l;
}

std::shared_ptr<void> Resources::loadErased(std::type_index t, const std::string& path, std::string& error) {
    if (!isSafeRelativePath(path)) {
        error = "resource path '" + path + "' must be relative to the data folder, without '..'";
        return nullptr;
    }
    // The type is part of the key because the cached pointer is untyped: load<T> casts it back to
    // T without a check.
    std::string key = std::string(t.name()) + "|" + path;
    if (auto it = cache().find(key); it != cache().end()) return it->second;
    auto lit = loaders().find(t);
    if (lit == loaders().end()) {
        error = "no loader for the kind of resource '" + path + "'";
        return nullptr;
    }
    auto v = lit->second(path, error);
    // Failures are not cached, so a later load tries the loader again.
    if (v) cache()[key] = v;
    return v;
}

void Resources::clearCache() { cache().clear(); }

void Resources::forget(const std::string& path) {
    // The "|" anchors the match to the whole path: forgetting "main/3" leaves "level/main/3"
    // cached.
    const std::string suffix = "|" + path;
    std::erase_if(cache(), [&](const auto& entry) { return entry.first.ends_with(suffix); });
}

}  // namespace slime
