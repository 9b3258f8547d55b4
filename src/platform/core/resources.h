#pragma once
// Built-in resources by path, as level designers name them: "level/main/3" is the file
// data/resources/level/main/3.json, "textures/slime" the file data/textures/slime.png (the loader
// of each resource type decides the folder and extension). Loaded resources are cached by path.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/core/describe.h"

namespace slime {

class Resources {
public:
    // The data folder: $SLIME_DATA, else data/ beside or above the executable, else the source tree's.
    static const std::string& dataRoot();
    static void setDataRoot(std::string dir);
    // Rejects absolute paths and ".." so that data cannot reach outside the data folder.
    static bool isSafeRelativePath(const std::string& path);
    // No data file is larger; a bigger one is refused unread rather than exhausting memory.
    static constexpr std::size_t kMaxDataFileBytes = 16u << 20;
    // False when the file is missing (error left empty), larger than kMaxDataFileBytes or
    // unreadable (error says so, naming the file).
    static bool readTextFile(const std::string& fullPath, std::string& out, std::string* error = nullptr);

    using Loader = std::function<std::shared_ptr<void>(const std::string& path, std::string& error)>;
    template <class T>
    static void setLoader(std::function<std::shared_ptr<T>(const std::string&, std::string&)> fn) {
        loaders()[typeid(T)] = [fn](const std::string& p, std::string& e) -> std::shared_ptr<void> { return fn(p, e); };
    }
    // nullptr with a message when the resource cannot be loaded.
    template <class T>
    static std::shared_ptr<T> load(const std::string& path, std::string& error) {
        return std::static_pointer_cast<T>(loadErased(typeid(T), path, error));
    }
    template <class T>
    static std::shared_ptr<T> load(const std::string& path) {
        std::string error;
        return load<T>(path, error);
    }
    static void clearCache();
    // Drops the cached copies of one path (every kind), so that its next load reads the file again.
    static void forget(const std::string& path);

private:
    static std::map<std::type_index, Loader>& loaders();
    static std::shared_ptr<void> loadErased(std::type_index t, const std::string& path, std::string& error);
};

// A field holding a resource, stored in data by its path.
template <class T>
class Asset final : public AssetRefBase {
public:
    Asset() = default;
    Asset(std::shared_ptr<T> v, std::string p = {}) : value_(std::move(v)) { path_ = std::move(p); }
    T* get() const { return value_.get(); }
    T* operator->() const { return value_.get(); }
    T& operator*() const { return *value_; }
    explicit operator bool() const { return bool(value_); }
    const std::shared_ptr<T>& shared() const { return value_; }
    void set(std::shared_ptr<T> v, std::string p = {}) {
        value_ = std::move(v);
        path_ = std::move(p);
    }
    bool load(const std::string& path, std::string& error) override {
        auto v = Resources::load<T>(path, error);
        if (!v) return false;
        set(std::move(v), path);
        return true;
    }
    void clear() override {
        value_.reset();
        path_.clear();
    }

private:
    std::shared_ptr<T> value_;
};

}  // namespace slime
