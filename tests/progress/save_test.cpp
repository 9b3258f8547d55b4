/*
 * Checks the conversion between a save record and its bytes without a manager. One fixed record is
 * compared with a golden file in both directions, unusual grid sizes go through writing and
 * reading, and graphs altered in one respect must be refused both directly and after being turned
 * into bytes. The last test covers the bounds of the unlock grid itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "progress/save.h"

namespace slime {
namespace {

// A missing file is reported by name and returned as empty, so the caller's size check then stops
// the test.
std::vector<std::uint8_t> fixture(const char* name) {
    std::ifstream in(std::string(SLIME_TEST_FIXTURES) + "/save/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The record stored in tests/fixtures/save/small_record.save: two levels, every field away from
// its default so that a swapped or misplaced member shows.
save smallRecord() {
    save s;
    s.version = 1.0f;
    s.nowLevel = 1;
    s.nowRevivePoint = 2;
    s.coin = 17;
    s.lvUnlock = BoolGrid(2, 3);
    s.lvUnlock.set(0, 0, true);
    s.lvUnlock.set(0, 2, true);
    s.lvUnlock.set(1, 0, true);
    s.lvUnlock.set(1, 1, true);
    s.bgmVol = true;
    s.audioVol = false;
    s.adTimes = 3;
    s.noAd = true;
    return s;
}

TEST(SaveFile, SmallRecordMatchesTheGoldenFileByteForByte) {
    const std::vector<std::uint8_t> golden = fixture("small_record.save");
    // 264 bytes plus 2 levels of 3 flags.
    ASSERT_EQ(golden.size(), 270u);
    EXPECT_EQ(writeSaveBytes(smallRecord()), golden);

    SaveReadResult read = readSaveBytes(golden);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.record, smallRecord());
}

TEST(SaveFile, OddUnlockShapesRoundTrip) {
    for (auto [rows, columns] : {std::pair{0, 3}, {1, 0}, {5, 4}, {40, 3}}) {
        save s = smallRecord();
        s.lvUnlock = BoolGrid(rows, columns);
        // Marks the last cell, which a shortened grid would lose. For 0x3 and 1x0 an index is -1,
        // so set() refuses and the grid stays empty.
        s.lvUnlock.set(rows - 1, columns - 1, true);
        SaveReadResult read = readSaveBytes(writeSaveBytes(s));
        ASSERT_TRUE(read.ok()) << rows << "x" << columns << ": " << read.error;
        EXPECT_EQ(read.record, s);
    }
}

TEST(SaveFile, GraphsThatAreNotASaveRecordAreRefused) {
    struct Case {
        const char* name;
        std::function<void(nrbf::ClassGraph&)> apply;
    };
    const std::vector<Case> cases = {
        {"foreign class", [](auto& g) { g.className = "profile"; }},
        {"eight members", [](auto& g) { g.members.pop_back(); }},
        {"ten members", [](auto& g) { g.members.push_back(nrbf::Member::ofPrimitive("extra", nrbf::Primitive::int32(0))); }},
        {"renamed member", [](auto& g) { g.members[3].name = "coins"; }},
        {"coin as single", [](auto& g) { g.members[3].primitive = nrbf::Primitive::single(3.0f); }},
        {"version as string", [](auto& g) { g.members[0] = nrbf::Member::ofString("version", "1.0"); }},
        {"null lvUnlock", [](auto& g) { g.members[4].array = std::nullopt; }},
        {"rank-1 lvUnlock", [](auto& g) { g.members[4].array->lengths = {6}; }},
        {"int lvUnlock", [](auto& g) {
             g.members[4].array->elementType = nrbf::PrimitiveType::Int32;
             // Six Int32 values need 6 * 4 = 24 bytes. Resizing keeps the graph well formed, so it
             // can be written and is refused for its element type alone.
             g.members[4].array->elements.resize(24);
         }},
    };
    for (const Case& c : cases) {
        // A new graph for each case, since apply edits it in place.
        nrbf::ClassGraph g = saveToGraph(smallRecord());
        c.apply(g);
        SaveReadResult viaGraph = saveFromGraph(g);
        EXPECT_FALSE(viaGraph.ok()) << c.name;
        EXPECT_FALSE(viaGraph.error.empty()) << c.name;
        // The same graph as bytes fails the same way.
        nrbf::WriteResult bytes = nrbf::writeGraph(g);
        // The altered graph must be writable, otherwise the check below would not be testing the
        // reader.
        ASSERT_TRUE(bytes.ok()) << c.name;
        EXPECT_FALSE(readSaveBytes(bytes.bytes).ok()) << c.name;
    }
}

TEST(SaveFile, UnlockGridNeverReachesOutside) {
    BoolGrid g(2, 3);
    EXPECT_TRUE(g.set(1, 2, true));
    EXPECT_TRUE(g(1, 2));
    // Each axis needs its own check: (0, 3) has flat index 3, which is inside the six cells. For
    // the last pair, 2^30 * 3 + 2^30 is 2^32, which wraps to cell 0 in 32 bits.
    for (auto [r, c] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 3}, {1 << 30, 1 << 30}}) {
        EXPECT_FALSE(g.set(r, c, true)) << r << "," << c;
        EXPECT_FALSE(g(r, c)) << r << "," << c;
    }
    // Only the cell set at the start is on, so none of the refused writes landed elsewhere.
    EXPECT_EQ(std::count(g.cells().begin(), g.cells().end(), 1), 1);
}

}  // namespace
}  // namespace slime
