#pragma once
// The save record: everything the game remembers between runs, and its MS-NRBF form.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/storage/nrbf_writer.h"

namespace slime {

// Rectangular two-dimensional array of flags, `rows` by `columns`, stored with the last index
// varying fastest. Indices outside the grid never touch memory: reads give false, writes are
// refused.
class BoolGrid {
public:
    BoolGrid() = default;
    // All flags false. Negative sizes count as 0.
    BoolGrid(std::int32_t rows, std::int32_t columns);

    std::int32_t rows() const { return rows_; }
    std::int32_t columns() const { return columns_; }
    bool contains(std::int32_t row, std::int32_t column) const {
        return row >= 0 && row < rows_ && column >= 0 && column < columns_;
    }
    // The flag at [row, column], false outside the grid.
    bool operator()(std::int32_t row, std::int32_t column) const {
        return contains(row, column) && cells_[index(row, column)] != 0;
    }
    // Sets the flag; returns false (and changes nothing) outside the grid.
    bool set(std::int32_t row, std::int32_t column, bool value);

    // Row-major cell bytes, 0 or 1, as the file stores them.
    const std::vector<std::uint8_t>& cells() const { return cells_; }
    // Adopts row-major cells; any non-zero byte is true. Needs rows * columns cells and
    // non-negative sizes, else gives an empty grid.
    static BoolGrid fromCells(std::int32_t rows, std::int32_t columns, std::vector<std::uint8_t> cells);
    bool operator==(const BoolGrid&) const = default;

private:
    std::size_t index(std::int32_t row, std::int32_t column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    }

    std::int32_t rows_ = 0;
    std::int32_t columns_ = 0;
    std::vector<std::uint8_t> cells_;
};

// The record. Field order is the member order of the file. The initial values are those of a
// new record except `version` and `lvUnlock`, which the save manager sets from its settings.
class save {
public:
    float version = 0.0f;            // format version the record was written with
    std::int32_t nowLevel = 0;       // current level, from 0 (template number is nowLevel + 1)
    std::int32_t nowRevivePoint = 0; // current checkpoint within the level, 0 to 2 (0 = start)
    std::int32_t coin = 0;           // coin total, never negative
    BoolGrid lvUnlock;               // [level, checkpoint] unlocked; levels by 3 checkpoints
    bool bgmVol = true;              // background music on
    bool audioVol = true;            // all sound on
    std::int32_t adTimes = 0;        // rewarded advertisements watched to the reward
    bool noAd = false;               // ad-free

    bool operator==(const save&) const = default;
};

// Display name of the code library recorded with the class. Readers resolve the class by its
// name "save" and accept any library name.
inline constexpr const char* kSaveLibraryName = "SlimeGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// The record as an NRBF class graph: class "save", nine members in field order, `lvUnlock` as a
// rectangular Boolean array.
nrbf::ClassGraph saveToGraph(const save& record);

struct SaveReadResult {
    save record;
    std::string error;   // empty on success
    bool ok() const { return error.empty(); }
};

// Accepts only class "save" with exactly the nine members, names and types of the record, in
// order. `lvUnlock` may have any number of rows and columns; a null `lvUnlock` is an error.
SaveReadResult saveFromGraph(const nrbf::ClassGraph& graph);

// Whole-file forms.
std::vector<std::uint8_t> writeSaveBytes(const save& record);
// The longest save file the game reads (and so writes). A record is 264 bytes plus 3 per level;
// anything far larger is not ours and is not read into memory.
inline constexpr std::size_t kMaxSaveFileBytes = std::size_t{1} << 20;
SaveReadResult readSaveBytes(std::span<const std::uint8_t> bytes);

}  // namespace slime
