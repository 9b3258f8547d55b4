/*
 * Checks that a class graph written as an NRBF stream reads back equal, and that damaged streams
 * are refused with a message and an offset. The tests build a graph, hand it to writeGraph, then
 * read the bytes back, search them for record patterns, or damage them before readGraph sees them.
 * Several share the graph from mixedGraph, whose member order fixes the object ids, so moving a
 * member there changes the byte patterns and indices used below.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/storage/nrbf_reader.h"
#include "platform/storage/nrbf_writer.h"

namespace slime::nrbf {
namespace {

// Stores each value as four little-endian bytes, so 65536 becomes 00 00 01 00. The lengths are not
// compared with the number of values, which lets a test build a mismatched array on purpose.
PrimitiveArray int32Array(std::vector<std::int32_t> lengths, std::vector<std::int32_t> values) {
    PrimitiveArray a;
    a.elementType = PrimitiveType::Int32;
    a.lengths = std::move(lengths);
    for (std::int32_t v : values)
        for (int i = 0; i < 4; ++i) a.elements.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return a;
}

// A graph touching every kind of member the format model holds.
ClassGraph mixedGraph() {
    ClassGraph g;
    g.libraryName = "Lib, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null";
    g.className = "sample";
    // The order matters: tests reach "row" and "cube" as members 5 and 6, and ids are handed out
    // in this order, with null members taking none.
    g.members = {
        Member::ofPrimitive("speed", Primitive::single(-2.5f)),
        Member::ofString("title", std::string("slime \xe5\x8f\xb2")),  // UTF-8 survives as bytes
        Member::ofString("nothing", std::nullopt),
        Member::ofPrimitive("big", {PrimitiveType::Int64, 0x8000000000000001ull}),
        Member::ofPrimitive("half", {PrimitiveType::Double, 0x3fe0000000000000ull}),
        Member::ofArray("row", int32Array({3}, {7, -1, 65536})),
        Member::ofArray("cube", int32Array({2, 1, 2}, {1, 2, 3, 4})),
        Member::ofArray("absent", std::nullopt),
        Member::ofPrimitive("flag", Primitive::boolean(true)),
    };
    return g;
}

TEST(NrbfGraph, RoundTripsEveryMemberKind) {
    const ClassGraph g = mixedGraph();
    WriteResult written = writeGraph(g);
    ASSERT_TRUE(written.ok()) << written.error;
    ReadResult read = readGraph(written.bytes);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.graph, g);
    EXPECT_FLOAT_EQ(read.graph.members[0].primitive.asSingle(), -2.5f);
    // One comma fewer than the rank: lengths {2, 1, 2} give rank 3 and two commas.
    EXPECT_EQ(read.graph.members[6].array->typeName(), "System.Int32[,,]");
    EXPECT_EQ(read.graph.members[5].array->typeName(), "System.Int32[]");
}

TEST(NrbfGraph, StringsAndArraysGetIdsInMemberOrder) {
    // Library 2, then the string "title" takes id 3 and the first array id 4.
    WriteResult w = writeGraph(mixedGraph());
    ASSERT_TRUE(w.ok());
    // Gives the offset of the first match or -1, so the checks for >= 0 below test only that the
    // record is present.
    auto find = [&](std::vector<std::uint8_t> needle) {
        auto it = std::search(w.bytes.begin(), w.bytes.end(), needle.begin(), needle.end());
        return it == w.bytes.end() ? -1 : static_cast<int>(it - w.bytes.begin());
    };
    EXPECT_GE(find({6, 3, 0, 0, 0}), 0);      // BinaryObjectString id 3
    EXPECT_GE(find({9, 4, 0, 0, 0}), 0);      // MemberReference to 4
    EXPECT_GE(find({7, 4, 0, 0, 0, 0}), 0);   // BinaryArray id 4, single-dimension
    EXPECT_GE(find({7, 5, 0, 0, 0, 2}), 0);   // BinaryArray id 5, rectangular
    EXPECT_EQ(w.bytes.back(), 11);
}

TEST(NrbfGraph, LengthPrefixUsesSevenBitGroups) {
    ClassGraph g;
    g.className = std::string(200, 'c');  // 200 = 0b1'1001000 -> C8 01
    g.libraryName = std::string(127, 'l');  // one byte: 7F
    WriteResult w = writeGraph(g);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.bytes[22], 0x7f);
    // Header 17, library record type 1, library id 4, prefix 1, name 127, then class record type 1
    // and object id 4: the class name's prefix is at 155.
    const std::size_t className = 17 + 1 + 4 + 1 + 127 + 1 + 4;
    EXPECT_EQ(w.bytes[className], 0xc8);
    EXPECT_EQ(w.bytes[className + 1], 0x01);
    ReadResult r = readGraph(w.bytes);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.graph.className.size(), 200u);
}

TEST(NrbfGraph, WriterRefusesArraysThatDoNotMatchTheirLengths) {
    ClassGraph g;
    g.className = "x";
    // Lengths {2, 2} call for four elements but only three are given; the error must name the
    // member.
    PrimitiveArray a = int32Array({2, 2}, {1, 2, 3});
    g.members = {Member::ofArray("grid", a)};
    WriteResult w = writeGraph(g);
    EXPECT_FALSE(w.ok());
    EXPECT_NE(w.error.find("grid"), std::string::npos);
}

// Offsets into the bytes of mixedGraph() are found by pattern so the cases stay readable.
struct Corruption {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> apply;
    const char* expected;  // part of the message
};

// A miss is recorded as a test failure, yet the function still returns b.size(), so callers would
// then index past the end.
std::size_t indexOf(const std::vector<std::uint8_t>& b, std::vector<std::uint8_t> needle) {
    auto it = std::search(b.begin(), b.end(), needle.begin(), needle.end());
    EXPECT_NE(it, b.end());
    return static_cast<std::size_t>(it - b.begin());
}

void putI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

TEST(NrbfGraph, MalformedStreamsNameTheFaultAndItsOffset) {
    const std::vector<std::uint8_t> valid = writeGraph(mixedGraph()).bytes;
    // Offsets within this record: type at +0, id at +1, array type at +5, rank at +6, first length
    // at +10. The id is 5 because the library takes 2, "title" 3 and "row" 4.
    const std::size_t cube = indexOf(valid, {7, 5, 0, 0, 0, 2});
    const std::vector<Corruption> cases = {
        {"not a header", [](auto& b) { b[0] = 12; }, "serialization header"},
        {"version 2.0", [](auto& b) { putI32(b, 9, 2); }, "format version"},
        {"five-byte prefix over 2^31", [](auto& b) { b.insert(b.begin() + 22, {0xff, 0xff, 0xff, 0xff}); b[26] = 0x7f; },
         "bad length prefix"},
        {"string longer than the stream", [](auto& b) { b[22] = 0xff; b.insert(b.begin() + 23, 0x7f); }, "claims"},
        {"negative length", [cube](auto& b) { putI32(b, cube + 10, -1); }, "negative array length"},
        {"huge length", [cube](auto& b) { putI32(b, cube + 10, 0x7fffffff); }, "cannot fit"},
        {"rank zero", [cube](auto& b) { putI32(b, cube + 6, 0); }, "array rank"},
        {"huge rank", [cube](auto& b) { putI32(b, cube + 6, 0x40000000); }, "array rank"},
        {"jagged array", [cube](auto& b) { b[cube + 5] = 1; }, "array type"},
        {"unreferenced array id", [cube](auto& b) { putI32(b, cube + 1, 40); }, "not referenced"},
        {"trailing byte", [](auto& b) { b.push_back(0); }, "trailing"},
        {"no message end", [](auto& b) { b.pop_back(); }, "truncated"},
        {"unknown record", [cube](auto& b) { b[cube] = 21; }, "unsupported record type 21"},
    };
    for (const Corruption& c : cases) {
        // Each case damages a fresh copy, so the offsets found in the valid stream still hold.
        std::vector<std::uint8_t> bytes = valid;
        c.apply(bytes);
        ReadResult r = readGraph(bytes);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.name << ": " << r.error;
        // rfind with position 0 can match only at the start, so this demands that the message
        // begins with the reported offset.
        EXPECT_EQ(r.error.rfind("offset " + std::to_string(r.errorOffset) + ": ", 0), 0u) << c.name << ": " << r.error;
        EXPECT_LE(r.errorOffset, bytes.size()) << c.name;
    }
}

TEST(NrbfGraph, AnArrayReferencedTwiceIsRefused) {
    // Sharing one array between members would let a small stream expand into many copies.
    ClassGraph g;
    g.className = "twice";
    g.members = {Member::ofArray("a", int32Array({1}, {1})), Member::ofArray("b", int32Array({1}, {2}))};
    std::vector<std::uint8_t> bytes = writeGraph(g).bytes;
    // The arrays get ids 3 and 4. Changing the low byte of the second reference from 4 to 3 makes
    // both members point at the first array.
    const std::size_t second = indexOf(bytes, {9, 4, 0, 0, 0});
    bytes[second + 1] = 3;
    ReadResult r = readGraph(bytes);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error.find("referenced once"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace slime::nrbf
