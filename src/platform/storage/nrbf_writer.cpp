/*
 * Turns one class graph into an MS-NRBF byte stream. writeGraph first runs validate over the whole
 * graph, because the emitting code casts sizes to 32 bits and looks up primitive sizes without
 * checking anything itself. It then appends records to a ByteSink: header, library, class record
 * with inline member values, array bodies and end marker. Arrays take two steps: a reference among
 * the member values, and a body after the class record, joined by an id kept in a local list.
 */
#include "platform/storage/nrbf_writer.h"

#include "platform/core/portable.h"

namespace slime::nrbf {

// The 0 result doubles as the support test: validate rejects a member or element type whose size
// is 0. A type added here needs a name in primitiveTypeName as well, or its arrays would be
// declared as just "[]".
std::size_t primitiveSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        default: return 0;
    }
}

std::string primitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean: return "System.Boolean";
        case PrimitiveType::Byte: return "System.Byte";
        case PrimitiveType::SByte: return "System.SByte";
        case PrimitiveType::Int16: return "System.Int16";
        case PrimitiveType::UInt16: return "System.UInt16";
        case PrimitiveType::Int32: return "System.Int32";
        case PrimitiveType::UInt32: return "System.UInt32";
        case PrimitiveType::Single: return "System.Single";
        case PrimitiveType::Int64: return "System.Int64";
        case PrimitiveType::UInt64: return "System.UInt64";
        case PrimitiveType::Double: return "System.Double";
        case PrimitiveType::TimeSpan: return "System.TimeSpan";
        case PrimitiveType::DateTime: return "System.DateTime";
        default: return {};
    }
}

// The float's bit pattern is zero-extended to 64 bits: 1.0f is stored as 0x3f800000 and written as
// the four bytes 00 00 80 3f.
Primitive Primitive::single(float v) { return {PrimitiveType::Single, bitCast<std::uint32_t>(v)}; }

float Primitive::asSingle() const { return bitCast<float>(static_cast<std::uint32_t>(bits)); }

// Writes one comma fewer than the rank: lengths {2, 3} of Boolean give "System.Boolean[,]". Empty
// lengths would read like rank 1, but validate refuses them before writeGraph asks for the name.
std::string PrimitiveArray::typeName() const {
    std::string name = primitiveTypeName(elementType);
    name += '[';
    for (std::size_t i = 1; i < lengths.size(); ++i) name += ',';
    name += ']';
    return name;
}

// The fields of the other kinds keep their defaults, so two members built from equal input compare
// equal under the defaulted operator==.
Member Member::ofPrimitive(std::string name, Primitive value) {
    Member m;
    m.name = std::move(name);
    m.kind = Kind::Primitive;
    m.primitive = value;
    return m;
}

// nullopt and an empty string differ in the stream: the first becomes ObjectNull without an id,
// the second a string record with an id and a zero length.
Member Member::ofString(std::string name, std::optional<std::string> value) {
    Member m;
    m.name = std::move(name);
    m.kind = Kind::String;
    m.text = std::move(value);
    return m;
}

Member Member::ofArray(std::string name, std::optional<PrimitiveArray> value) {
    Member m;
    m.name = std::move(name);
    m.kind = Kind::Array;
    m.array = std::move(value);
    return m;
}

namespace {

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kHeaderId = -1;
// The highest of the fixed ids; the ids of strings and arrays count up from the one after it.
constexpr std::int32_t kLibraryId = 2;

class ByteSink {
public:
    std::vector<std::uint8_t> bytes;

    void u8(std::uint8_t v) { bytes.push_back(v); }
    void record(RecordType t) { u8(static_cast<std::uint8_t>(t)); }
    void i32(std::int32_t v) { le(static_cast<std::uint32_t>(v), 4); }
    // Shifts out the low byte first, so le(0x0102, 4) appends 02 01 00 00. The size must not
    // exceed 8, since shifting a 64-bit value by 64 or more is undefined.
    void le(std::uint64_t v, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // LengthPrefixedString: byte count in 7-bit groups, low group first, high bit = more follows.
    void string(const std::string& s) {
        auto n = static_cast<std::uint32_t>(s.size());
        // The body runs at least once, so an empty string still gets its single 0 count byte. A
        // size of 300 gives the low group 0x2c, written as 0xac, then 0x02.
        do {
            std::uint8_t group = n & 0x7f;
            n >>= 7;
            u8(n ? (group | 0x80) : group);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

// Checks what the byte layout cannot express; returns the reason or an empty string.
std::string validate(const ClassGraph& graph) {
    // The largest signed 32-bit value; below it the casts in ByteSink::string and writeGraph lose
    // nothing.
    constexpr std::size_t kMaxString = 0x7fffffff;
    if (graph.libraryName.size() > kMaxString || graph.className.size() > kMaxString)
        return "name too long";
    if (graph.members.size() > 0x7fffffff) return "too many members";
    for (const Member& m : graph.members) {
        const std::string where = "member '" + m.name + "': ";
        if (m.name.size() > kMaxString) return "member name too long";
        switch (m.kind) {
            case Member::Kind::Primitive:
                if (primitiveSize(m.primitive.type) == 0) return where + "unsupported primitive type";
                break;
            case Member::Kind::String:
                if (m.text && m.text->size() > kMaxString) return where + "string too long";
                break;
            case Member::Kind::Array: {
                // A null array has no lengths or elements to check and is written as ObjectNull.
                if (!m.array) break;
                const PrimitiveArray& a = *m.array;
                const std::size_t size = primitiveSize(a.elementType);
                if (size == 0) return where + "unsupported element type";
                if (a.lengths.empty() || a.lengths.size() > 32) return where + "array rank must be 1 to 32";
                std::uint64_t count = 1;
                for (std::int32_t len : a.lengths) {
                    if (len < 0) return where + "negative array length";
                    count *= static_cast<std::uint64_t>(len);
                    // Checking after each factor keeps the product from wrapping: both operands
                    // are below 2^31 here, so it stays below 2^62.
                    if (count > 0x7fffffff) return where + "array too large";
                }
                // Int32 elements with lengths {2, 3} need 6 * 4 = 24 bytes. The body is copied as
                // it stands, so a mismatch would shift everything after it in the stream.
                if (count * size != a.elements.size())
                    return where + "array holds " + std::to_string(a.elements.size()) + " bytes, its lengths need " +
                           std::to_string(count * size);
                break;
            }
        }
    }
    return {};
}

}  // namespace

// Validation comes before the first byte is built, so a failed result carries an error and no
// bytes.
WriteResult writeGraph(const ClassGraph& graph) {
    WriteResult result;
    result.error = validate(graph);
    if (!result.error.empty()) return result;

    ByteSink out;
    out.record(RecordType::SerializedStreamHeader);
    out.i32(kRootId);
    out.i32(kHeaderId);
    out.i32(1);  // major version
    out.i32(0);  // minor version

    out.record(RecordType::BinaryLibrary);
    out.i32(kLibraryId);
    out.string(graph.libraryName);

    out.record(RecordType::ClassWithMembersAndTypes);
    out.i32(kRootId);
    out.string(graph.className);
    out.i32(static_cast<std::int32_t>(graph.members.size()));
    // The class record groups its data by field, not by member: all names, then all type bytes,
    // then the extra type info, then the values. A reader pairs them by position, so these loops
    // must visit the members in the same order.
    for (const Member& m : graph.members) out.string(m.name);
    for (const Member& m : graph.members) {
        switch (m.kind) {
            case Member::Kind::Primitive: out.u8(static_cast<std::uint8_t>(BinaryType::Primitive)); break;
            case Member::Kind::String: out.u8(static_cast<std::uint8_t>(BinaryType::String)); break;
            case Member::Kind::Array: out.u8(static_cast<std::uint8_t>(BinaryType::SystemClass)); break;
        }
    }
    // Additional type info: the primitive type for primitives, the class name for arrays. A null
    // array member carries no element type, so it is declared as "System.Boolean[]".
    for (const Member& m : graph.members) {
        if (m.kind == Member::Kind::Primitive) out.u8(static_cast<std::uint8_t>(m.primitive.type));
        // String members add nothing here, because their type byte already says it all.
        if (m.kind == Member::Kind::Array) out.string(m.array ? m.array->typeName() : "System.Boolean[]");
    }
    out.i32(kLibraryId);

    std::int32_t nextId = kLibraryId + 1;
    // Points into graph.members, which stays unchanged during this call.
    std::vector<std::pair<std::int32_t, const PrimitiveArray*>> arrays;
    for (const Member& m : graph.members) {
        switch (m.kind) {
            case Member::Kind::Primitive:
                // Only the raw bytes are written, with no record header; the type was given in the
                // class record.
                out.le(m.primitive.bits, primitiveSize(m.primitive.type));
                break;
            case Member::Kind::String:
                if (!m.text) {
                    out.record(RecordType::ObjectNull);
                    break;
                }
                out.record(RecordType::BinaryObjectString);
                out.i32(nextId++);
                out.string(*m.text);
                break;
            case Member::Kind::Array:
                if (!m.array) {
                    out.record(RecordType::ObjectNull);
                    break;
                }
                out.record(RecordType::MemberReference);
                // The reference and the array body must carry the same id, so nextId advances only
                // when the pair is stored. Members of a string, a null string and an array get id
                // 3, no id and id 4.
                out.i32(nextId);
                arrays.emplace_back(nextId++, &*m.array);
                break;
        }
    }

    // The list was filled as ids were handed out, so the bodies follow in rising id order.
    for (const auto& [id, array] : arrays) {
        out.record(RecordType::BinaryArray);
        out.i32(id);
        const bool single = array->lengths.size() == 1;
        out.u8(static_cast<std::uint8_t>(single ? BinaryArrayType::Single : BinaryArrayType::Rectangular));
        out.i32(static_cast<std::int32_t>(array->lengths.size()));
        for (std::int32_t len : array->lengths) out.i32(len);
        out.u8(static_cast<std::uint8_t>(BinaryType::Primitive));
        out.u8(static_cast<std::uint8_t>(array->elementType));
        out.bytes.insert(out.bytes.end(), array->elements.begin(), array->elements.end());
    }

    out.record(RecordType::MessageEnd);
    result.bytes = std::move(out.bytes);
    return result;
}

}  // namespace slime::nrbf
