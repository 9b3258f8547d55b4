#pragma once
// Base of everything that lives in a scene (scene objects and components), and Ref<T>, the
// reference to something owned elsewhere that empties when its target is destroyed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace slime {

class Object;

namespace detail {
// Shared between an object and every Ref to it; the object clears it when it really dies.
struct LifeToken {
    Object* target = nullptr;
    uint32_t holders = 0;  // handles to it, the object's own included
};

// Keeps a life token alive; the last handle to let go deletes it. Counted without atomics:
// objects, Refs and their tokens belong to the main thread (the audio thread never sees one).
class LifeTokenHandle {
public:
    LifeTokenHandle() = default;
    explicit LifeTokenHandle(LifeToken* token) noexcept : token_(token) {
        if (token_) ++token_->holders;
    }
    LifeTokenHandle(const LifeTokenHandle& other) noexcept : LifeTokenHandle(other.token_) {}
    LifeTokenHandle(LifeTokenHandle&& other) noexcept : token_(other.token_) { other.token_ = nullptr; }
    LifeTokenHandle& operator=(const LifeTokenHandle& other) noexcept {
        // Counts the new token up first, so assigning a handle to itself keeps the token.
        if (other.token_) ++other.token_->holders;
        release();
        token_ = other.token_;
        return *this;
    }
    LifeTokenHandle& operator=(LifeTokenHandle&& other) noexcept {
        if (this != &other) {
            release();
            token_ = other.token_;
            other.token_ = nullptr;
        }
        return *this;
    }
    ~LifeTokenHandle() { release(); }

    LifeToken* get() const noexcept { return token_; }
    LifeToken* operator->() const noexcept { return token_; }
    LifeToken& operator*() const noexcept { return *token_; }
    explicit operator bool() const noexcept { return token_ != nullptr; }
    void reset() noexcept {
        release();
        token_ = nullptr;
    }
    void swap(LifeTokenHandle& other) noexcept { std::swap(token_, other.token_); }
    friend bool operator==(const LifeTokenHandle& a, const LifeTokenHandle& b) { return a.token_ == b.token_; }

private:
    void release() noexcept {
        if (token_ && --token_->holders == 0) deleteToken(token_);
    }
    // Out of line: inlined, the delete let the optimiser warn about handles it cannot tell apart.
    static void deleteToken(LifeToken* token) noexcept;
    LifeToken* token_ = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Stable for the whole run, never reused; the collider registries key on it.
    uint32_t instanceId() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // Destroy() was called; the object still exists until the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    const detail::LifeTokenHandle& lifeToken() const { return token_; }

    // Looks a live object up by its instance id (nullptr when it is gone).
    static Object* findById(uint32_t id);

protected:
    std::string name_;

private:
    friend class Scene;
    friend class SceneBuildAccess;
    friend void destroy(Object* obj);
    uint32_t id_;
    bool destroyPending_ = false;
    detail::LifeTokenHandle token_;
};

// Marks an object (a scene object with its subtree, or a single component) for destruction at the
// end of the current frame. Safe to call twice or with nullptr.
void destroy(Object* obj);
inline void destroy(Object& obj) { destroy(&obj); }

// Type-erased part of Ref<T>, used by the data binding.
class RefBase {
public:
    Object* object() const { return token_ && token_->target ? token_->target : nullptr; }
    explicit operator bool() const { return object() != nullptr; }
    void reset() { token_.reset(); }

protected:
    RefBase() = default;
    RefBase(const RefBase&) = default;
    RefBase& operator=(const RefBase&) = default;
    ~RefBase() = default;
    detail::LifeTokenHandle token_;
};

template <class T>
class Ref final : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) { set(obj); }
    Ref(T& obj) { set(&obj); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) {
        set(other.get());
    }

    T* get() const { return token_ && token_->target ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    Ref& operator=(T* obj) {
        set(obj);
        return *this;
    }
    // Against another Ref, a raw pointer or nullptr, either side first (the reversed forms and != follow).
    // Each takes its pointer as it is, so none needs a conversion and no built-in pointer
    // comparison through operator T*() competes with them.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, const T*>>>
    friend bool operator==(const Ref& a, U* b) {
        return a.get() == b;
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

    // Exchanges the targets of two references without counting either up or down.
    void swap(Ref& other) noexcept {
        token_.swap(other.token_);
        std::swap(ptr_, other.ptr_);
    }

    // Points the reference at obj; false (and empty) if obj is not a T.
    bool assign(Object* obj) {
        T* t = obj ? dynamic_cast<T*>(obj) : nullptr;
        set(t);
        return t != nullptr || obj == nullptr;
    }

private:
    void set(T* obj) {
        ptr_ = obj;
        if (obj)
            token_ = static_cast<const Object*>(obj)->lifeToken();
        else
            token_.reset();
    }
    T* ptr_ = nullptr;
};

}  // namespace slime
