#pragma once
// MS-NRBF, the binary object-graph serialization format, for one class graph: the object model
// shared with the reader, and the writer that turns it into bytes.
//
// The stream we write, in order:
//   SerializationHeader (0)  root id 1, header id -1, version 1.0
//   BinaryLibrary (12)       library id 2
//   ClassWithMembersAndTypes (5)  object id 1, then the member values inline
//   one record per non-null string member or array member, in member order:
//     strings are written inline as BinaryObjectString (6) inside the member values,
//     arrays as MemberReference (9) in the values and a BinaryArray (7) after the class
//   MessageEnd (11)
// Object ids are handed out in that order: 1 for the class, 2 for the library, then 3, 4, ...
// for the strings and arrays in member order. All integers are little-endian; strings are UTF-8
// behind a 7-bit variable-length byte count.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace slime::nrbf {

// RecordTypeEnum values of the records we read or write.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
};

// BinaryTypeEnum: how a member's type is described in the class record.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// BinaryArrayTypeEnum values we use.
enum class BinaryArrayType : std::uint8_t { Single = 0, Rectangular = 2 };

// PrimitiveTypeEnum. Only the fixed-size kinds can be stored (Char and Decimal are variable
// length and not needed by anything we save).
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// Size in bytes of one value of a fixed-size primitive type, 0 for types we do not store.
std::size_t primitiveSize(PrimitiveType type);
// The format's system type name ("System.Boolean"), empty for types we do not store.
std::string primitiveTypeName(PrimitiveType type);

// One primitive value: its type and its little-endian bits (the low primitiveSize() bytes).
struct Primitive {
    PrimitiveType type = PrimitiveType::Int32;
    std::uint64_t bits = 0;

    static Primitive boolean(bool v) { return {PrimitiveType::Boolean, v ? 1u : 0u}; }
    static Primitive int32(std::int32_t v) { return {PrimitiveType::Int32, static_cast<std::uint32_t>(v)}; }
    static Primitive single(float v);

    bool asBoolean() const { return bits != 0; }
    std::int32_t asInt32() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)); }
    float asSingle() const;
    bool operator==(const Primitive&) const = default;
};

// A BinaryArray of primitives. Rank 1 is written as a single-dimension array ("System.Int32[]"),
// rank 2 and more as a rectangular one ("System.Boolean[,]"). Elements are stored as their
// little-endian bytes, last index varying fastest.
struct PrimitiveArray {
    PrimitiveType elementType = PrimitiveType::Boolean;
    std::vector<std::int32_t> lengths;     // one per dimension, each >= 0
    std::vector<std::uint8_t> elements;    // product(lengths) * primitiveSize(elementType) bytes

    // The system class name the member type info carries, e.g. "System.Boolean[,]".
    std::string typeName() const;
    bool operator==(const PrimitiveArray&) const = default;
};

// One member of the class, in declaration order.
struct Member {
    enum class Kind : std::uint8_t { Primitive, String, Array };

    std::string name;
    Kind kind = Kind::Primitive;
    Primitive primitive;                   // Kind::Primitive
    std::optional<std::string> text;       // Kind::String; nullopt is a null reference
    std::optional<PrimitiveArray> array;   // Kind::Array; nullopt is a null reference

    static Member ofPrimitive(std::string name, Primitive value);
    static Member ofString(std::string name, std::optional<std::string> value);
    static Member ofArray(std::string name, std::optional<PrimitiveArray> value);
    bool operator==(const Member&) const = default;
};

// One object of a class with its members, defined in one library.
struct ClassGraph {
    std::string libraryName;   // full display name: "Name, Version=..., Culture=..., PublicKeyToken=..."
    std::string className;
    std::vector<Member> members;
    bool operator==(const ClassGraph&) const = default;
};

struct WriteResult {
    std::vector<std::uint8_t> bytes;
    std::string error;   // empty on success
    bool ok() const { return error.empty(); }
};

// Serialises the graph. Fails (with a message naming the member) only for graphs that cannot be
// represented: an unsupported primitive type, an array whose element bytes do not match its lengths.
WriteResult writeGraph(const ClassGraph& graph);

}  // namespace slime::nrbf
