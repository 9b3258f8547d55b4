#pragma once
// A table of items addressed by small handles that go stale when their item is erased.
//
// - A handle is a slot index and the slot's generation; erasing an item bumps the generation, so
//   old handles stop matching even after the slot is reused. Generations start at 1: a handle of
//   generation 0 (or the default one) never matches anything.
// - Freed slots are reused last-freed first; new slots are appended. So the slot an item lands in
//   depends only on the order of inserts and erases.
// - Items never move: references and pointers stay valid until the item is erased, however many
//   items are added meanwhile (callbacks that create items while one is in use rely on this).
//   Storage grows in fixed chunks, so a table that stays under one chunk allocates once.
// - Iteration visits the live items in slot order. The slot range is fixed when begin() is taken:
//   items inserted meanwhile are visited only if they reuse a freed slot ahead of the cursor.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace slime {

struct SlotHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return index != UINT32_MAX; }
    friend bool operator==(const SlotHandle&, const SlotHandle&) = default;
};

template <class T>
class SlotMap {
    struct Slot {
        std::optional<T> value;
        uint32_t generation = 1;
    };
    static constexpr uint32_t kChunkBits = 6;
    static constexpr uint32_t kChunk = 1u << kChunkBits;
    struct Chunk {
        Slot slots[kChunk];
    };

public:
    using Handle = SlotHandle;

    template <class... Args>
    Handle emplace(Args&&... args) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = slotCount_++;
            if ((index >> kChunkBits) >= chunks_.size()) chunks_.push_back(std::make_unique<Chunk>());
        }
        Slot& s = slot(index);
        s.value.emplace(std::forward<Args>(args)...);
        ++size_;
        return {index, s.generation};
    }
    Handle insert(T value) { return emplace(std::move(value)); }

    T* get(Handle h) {
        if (h.index >= slotCount_) return nullptr;
        Slot& s = slot(h.index);
        return s.generation == h.generation && s.value ? &*s.value : nullptr;
    }
    const T* get(Handle h) const { return const_cast<SlotMap*>(this)->get(h); }
    bool contains(Handle h) const { return get(h) != nullptr; }
    // The live item at a slot index, or null.
    T* atIndex(uint32_t index) {
        if (index >= slotCount_) return nullptr;
        Slot& s = slot(index);
        return s.value ? &*s.value : nullptr;
    }
    // The live item's handle at a slot index, or an empty handle; for libraries that keep only a
    // number per item (the item must outlive what they keep).
    Handle handleAt(uint32_t index) const {
        if (index >= slotCount_ || !slot(index).value) return {};
        return {index, slot(index).generation};
    }

    // Destroys the item; false when the handle is stale.
    bool erase(Handle h) {
        if (!contains(h)) return false;
        Slot& s = slot(h.index);
        s.value.reset();
        ++s.generation;
        if (s.generation == 0) s.generation = 1;  // a handle of generation 0 is never live
        free_.push_back(h.index);
        --size_;
        return true;
    }

    void clear() {
        for (uint32_t i = 0; i < slotCount_; ++i)
            if (slot(i).value) erase({i, slot(i).generation});
    }

    // Live items.
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Room for n slots without allocating again (the chunk table included).
    void reserve(size_t n) {
        chunks_.reserve((n + kChunk - 1) / kChunk);
        free_.reserve(n);
        while (chunks_.size() * kChunk < n) chunks_.push_back(std::make_unique<Chunk>());
    }

    template <class Item>
    class Iter {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::remove_const_t<Item>;
        using difference_type = std::ptrdiff_t;
        using pointer = Item*;
        using reference = Item&;

        Iter() = default;
        Iter(SlotMap* map, uint32_t index, uint32_t end) : map_(map), index_(index), end_(end) {
            if (index_ < end_) slot_ = &map_->slot(index_);
            settle();
        }
        Item& operator*() const { return *slot_->value; }
        Item* operator->() const { return &*slot_->value; }
        Handle handle() const { return {index_, slot_->generation}; }
        Iter& operator++() {
            step();
            settle();
            return *this;
        }
        Iter operator++(int) {
            Iter old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iter& o) const { return index_ == o.index_; }

    private:
        // Walks slot by slot within a chunk, looking the chunk up only when crossing into the next.
        void step() {
            ++index_;
            if (index_ < end_) slot_ = (index_ & (kChunk - 1)) ? slot_ + 1 : &map_->slot(index_);
        }
        void settle() {
            while (index_ < end_ && !slot_->value) step();
        }
        SlotMap* map_ = nullptr;
        Slot* slot_ = nullptr;
        uint32_t index_ = 0, end_ = 0;
    };
    using iterator = Iter<T>;
    using const_iterator = Iter<const T>;

    iterator begin() { return {this, 0, slotCount_}; }
    iterator end() { return {this, slotCount_, slotCount_}; }
    const_iterator begin() const { return {const_cast<SlotMap*>(this), 0, slotCount_}; }
    const_iterator end() const { return {const_cast<SlotMap*>(this), slotCount_, slotCount_}; }

private:
    Slot& slot(uint32_t i) const { return chunks_[i >> kChunkBits]->slots[i & (kChunk - 1)]; }

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<uint32_t> free_;
    uint32_t slotCount_ = 0;
    size_t size_ = 0;
};

}  // namespace slime
