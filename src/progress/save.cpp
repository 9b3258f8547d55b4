/*
 * Turns a save record into file bytes and back, with an NRBF class graph as the step between.
 * Writing builds the graph from the record and serialises it; reading decodes the bytes, checks
 * the graph member by member against a table, and only then fills a record. Failures on the
 * reading side come back as text in the result. The table, the list built for writing and the
 * fixed indices used for reading must all keep one member order, so a change to the record has to
 * touch all three.
 */
#include "progress/save.h"

#include <algorithm>

#include "platform/storage/nrbf_reader.h"

namespace slime {

// The cell count uses the clamped fields, not the parameters, which relies on rows_ and columns_
// being declared before cells_. For example, sizes -2 and 3 give 0 rows, 3 columns and no cells.
BoolGrid::BoolGrid(std::int32_t rows, std::int32_t columns)
    : rows_(std::max(rows, 0)), columns_(std::max(columns, 0)),
      cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), 0) {}

bool BoolGrid::set(std::int32_t row, std::int32_t column, bool value) {
    if (!contains(row, column)) return false;
    cells_[index(row, column)] = value ? 1 : 0;
    return true;
}

BoolGrid BoolGrid::fromCells(std::int32_t rows, std::int32_t columns, std::vector<std::uint8_t> cells) {
    // The sign test has to come before the casts: -1 by -1 converted to unsigned sizes multiplies
    // to 1 by wrapping, and would match a single cell.
    if (rows < 0 || columns < 0 ||
        cells.size() != static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns))
        return {};
    BoolGrid grid;
    grid.rows_ = rows;
    grid.columns_ = columns;
    grid.cells_ = std::move(cells);
    // Every true flag becomes 1, so the defaulted comparison of two grids compares truth values
    // and cells() keeps its 0 or 1 promise.
    for (std::uint8_t& c : grid.cells_) c = c ? 1 : 0;
    return grid;
}

namespace {

using nrbf::Member;
using nrbf::Primitive;
using nrbf::PrimitiveType;

// The members of the record in file order, with the primitive type of each (lvUnlock is the
// Boolean array).
struct ExpectedMember {
    const char* name;
    Member::Kind kind;
    PrimitiveType type;
};
// The position in this table is the index into the graph's members. The type given for lvUnlock is
// not compared in the member loop, which looks at primitive types only; the array's element type
// has its own check.
constexpr ExpectedMember kMembers[] = {
    {"version", Member::Kind::Primitive, PrimitiveType::Single},
    {"nowLevel", Member::Kind::Primitive, PrimitiveType::Int32},
    {"nowRevivePoint", Member::Kind::Primitive, PrimitiveType::Int32},
    {"coin", Member::Kind::Primitive, PrimitiveType::Int32},
    {"lvUnlock", Member::Kind::Array, PrimitiveType::Boolean},
    {"bgmVol", Member::Kind::Primitive, PrimitiveType::Boolean},
    {"audioVol", Member::Kind::Primitive, PrimitiveType::Boolean},
    {"adTimes", Member::Kind::Primitive, PrimitiveType::Int32},
    {"noAd", Member::Kind::Primitive, PrimitiveType::Boolean},
};
constexpr std::size_t kMemberCount = sizeof(kMembers) / sizeof(kMembers[0]);

// The words carry their article because they are set straight into an error sentence.
const char* kindName(Member::Kind kind) {
    switch (kind) {
        case Member::Kind::Primitive: return "a primitive";
        case Member::Kind::String: return "a string";
        case Member::Kind::Array: return "an array";
    }
    return "?";
}

}  // namespace

nrbf::ClassGraph saveToGraph(const save& record) {
    nrbf::PrimitiveArray unlock;
    unlock.elementType = PrimitiveType::Boolean;
    // Rows come first to match the row-major cells: with 3 columns, flag [1, 2] is byte 1 * 3 + 2
    // = 5. Swapped lengths would keep the same count but move the flags.
    unlock.lengths = {record.lvUnlock.rows(), record.lvUnlock.columns()};
    unlock.elements = record.lvUnlock.cells();

    nrbf::ClassGraph graph;
    graph.libraryName = kSaveLibraryName;
    graph.className = "save";
    graph.members = {
        Member::ofPrimitive("version", Primitive::single(record.version)),
        Member::ofPrimitive("nowLevel", Primitive::int32(record.nowLevel)),
        Member::ofPrimitive("nowRevivePoint", Primitive::int32(record.nowRevivePoint)),
        Member::ofPrimitive("coin", Primitive::int32(record.coin)),
        Member::ofArray("lvUnlock", std::move(unlock)),
        Member::ofPrimitive("bgmVol", Primitive::boolean(record.bgmVol)),
        Member::ofPrimitive("audioVol", Primitive::boolean(record.audioVol)),
        Member::ofPrimitive("adTimes", Primitive::int32(record.adTimes)),
        Member::ofPrimitive("noAd", Primitive::boolean(record.noAd)),
    };
    return graph;
}

SaveReadResult saveFromGraph(const nrbf::ClassGraph& graph) {
    SaveReadResult result;
    if (graph.className != "save") {
        // The name comes from the file and can be long, so at most 40 characters of it go into the
        // message.
        result.error = "the stored object is of class '" + graph.className.substr(0, 40) + "', not 'save'";
        return result;
    }
    // Checked before the loop so that the table-driven indexing, and the fixed indices 0 to 8
    // further down, stay in range.
    if (graph.members.size() != kMemberCount) {
        result.error = "class 'save' has " + std::to_string(graph.members.size()) + " members, expected " +
                       std::to_string(kMemberCount);
        return result;
    }
    for (std::size_t i = 0; i < kMemberCount; ++i) {
        const Member& m = graph.members[i];
        const ExpectedMember& want = kMembers[i];
        const std::string where = "member " + std::to_string(i + 1) + " of 'save'";
        // Names are compared by position, so two swapped members of one type, such as nowLevel and
        // coin, are refused instead of being read into each other's field.
        if (m.name != want.name) {
            result.error = where + " is '" + m.name.substr(0, 40) + "', expected '" + want.name + "'";
            return result;
        }
        // The kind is settled first because the primitive type is compared only for a member that
        // is a primitive.
        if (m.kind != want.kind) {
            result.error = where + " ('" + want.name + "') is " + kindName(m.kind) + ", expected " + kindName(want.kind);
            return result;
        }
        if (m.kind == Member::Kind::Primitive && m.primitive.type != want.type) {
            result.error = where + " ('" + want.name + "') has primitive type " +
                           std::to_string(static_cast<int>(m.primitive.type)) + ", expected " +
                           std::to_string(static_cast<int>(want.type));
            return result;
        }
    }
    // Index 4 is lvUnlock in the table. The loop has established that the member is of array kind,
    // but its array can still be null.
    const Member& unlock = graph.members[4];
    if (!unlock.array) {
        result.error = "member 'lvUnlock' of 'save' is null";
        return result;
    }
    // Exactly two lengths are required here because lengths[0] and lengths[1] are read below.
    if (unlock.array->elementType != PrimitiveType::Boolean || unlock.array->lengths.size() != 2) {
        result.error = "member 'lvUnlock' of 'save' is a " + unlock.array->typeName() + ", expected System.Boolean[,]";
        return result;
    }

    // The record is filled only after every check has passed, so a result with an error holds a
    // default record and never a half-read one.
    save& r = result.record;
    r.version = graph.members[0].primitive.asSingle();
    r.nowLevel = graph.members[1].primitive.asInt32();
    r.nowRevivePoint = graph.members[2].primitive.asInt32();
    r.coin = graph.members[3].primitive.asInt32();
    r.lvUnlock = BoolGrid::fromCells(unlock.array->lengths[0], unlock.array->lengths[1], unlock.array->elements);
    r.bgmVol = graph.members[5].primitive.asBoolean();
    r.audioVol = graph.members[6].primitive.asBoolean();
    r.adTimes = graph.members[7].primitive.asInt32();
    r.noAd = graph.members[8].primitive.asBoolean();
    return result;
}

std::vector<std::uint8_t> writeSaveBytes(const save& record) {
    // The record's graph is always representable: fixed primitive types and a grid whose cells
    // match its sizes by construction.
    return nrbf::writeGraph(saveToGraph(record)).bytes;
}

SaveReadResult readSaveBytes(std::span<const std::uint8_t> bytes) {
    nrbf::ReadResult read = nrbf::readGraph(bytes);
    // A decoding error is passed on unchanged, so callers test one error string whether the bytes
    // or the record's shape was refused.
    if (!read.ok()) {
        SaveReadResult result;
        result.error = read.error;
        return result;
    }
    return saveFromGraph(read.graph);
}

}  // namespace slime
