/*
 * Parses a serialized class graph in one forward pass and hands back either a filled graph or an
 * error with a byte offset. readGraph runs a GraphReader, which takes a type byte, dispatches to
 * the matching record method and repeats until the message end. Those methods pull bytes through
 * Cursor, whose position is the only notion of progress, and a failed check throws Malformed,
 * which readGraph turns into the result. Order matters: a library must precede the class that
 * names it, and the class must precede its arrays, because reading the class's values registers
 * the references that array records later fill.
 */
#include "platform/storage/nrbf_reader.h"

#include <map>
#include <new>
#include <set>

namespace slime::nrbf {
namespace {

// Bookkeeping caps. A class graph needs one library and a handful of members; the caps keep the
// per-record bookkeeping (a few dozen bytes each) bounded however the input is crafted.
constexpr std::int32_t kMaxMembers = 1024;
// Libraries are not limited by the single-class rule, so without this cap a stream of tiny library
// records could grow the map and the id set for as long as the input lasts.
constexpr std::size_t kMaxLibraries = 64;
// Applied both to ranks declared in type names and to ranks stored in array records.
constexpr std::int32_t kMaxRank = 32;

// Thrown from any depth of the parse and caught only in readGraph, so the reading methods need no
// error returns.
struct Malformed {
    std::size_t offset;
    std::string what;
};

// A short, printable rendering of a name taken from the input, for messages.
std::string quoted(const std::string& s) {
    // At most 40 bytes are copied and anything outside printable ASCII becomes '?', so a long or
    // binary name cannot flood or garble a message. A 50-byte name gives 40 characters followed by
    // "...".
    std::string out = "'";
    for (std::size_t i = 0; i < s.size() && i < 40; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (s.size() > 40) out += "...";
    return out + "'";
}

// A bounds-checked reading position over borrowed bytes. It does not own the data, so the input
// must outlive it. Multi-byte values are assembled byte by byte, which makes the result
// independent of the host's byte order and alignment.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t offset() const { return pos_; }
    // Cannot wrap below zero as long as pos_ never passes the end, which is why each read has to
    // be checked before pos_ moves.
    std::size_t remaining() const { return data_.size() - pos_; }

    // Callers depend on this not returning: the code after a failed check assumes the condition
    // held. `at` is passed in because the item at fault often starts before the current position.
    [[noreturn]] void fail(std::size_t at, std::string what) const { throw Malformed{at, std::move(what)}; }

    void need(std::size_t n, const char* what) const {
        // Compares against what is left instead of testing pos_ + n, which could overflow for a
        // huge n.
        if (n > remaining())
            fail(pos_, std::string("truncated: ") + what + " needs " + std::to_string(n) + " bytes, " +
                           std::to_string(remaining()) + " left");
    }

    std::uint8_t u8(const char* what) {
        need(1, what);
        return data_[pos_++];
    }

    // Reads a little-endian value of up to 8 bytes, zero-extended to 64 bits. The bytes 2C 01 with
    // size 2 give 0x2C | 0x01 << 8 = 300. A larger size would shift past the width of the result.
    std::uint64_t le(std::size_t size, const char* what) {
        need(size, what);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < size; ++i) v |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += size;
        return v;
    }

    std::int32_t i32(const char* what) {
        // Goes through the unsigned type so that FF FF FF FF becomes -1 and not a large positive
        // number.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(le(4, what)));
    }

    // LengthPrefixedString: 1 to 5 bytes of 7-bit groups, low group first; the count is at most
    // 2^31 - 1, so the fifth byte may only carry its low three bits.
    std::string string(const char* what) {
        const std::size_t start = pos_;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            const std::uint8_t b = u8(what);
            // A fifth byte above 7 is refused, which also rules out one with the continuation bit
            // set. The loop therefore ends after five bytes at the latest and the shift never
            // exceeds 28.
            if (i == 4 && b > 0x07) fail(start, std::string("bad length prefix of ") + what);
            // For example AC 02 decodes as 0x2C | 2 << 7 = 44 + 256 = 300.
            length |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Must come before the string is built, since the prefix alone can claim up to 2 GiB. The
        // offset reported is that of the prefix, where the wrong number sits.
        if (length > remaining())
            fail(start, std::string(what) + " claims " + std::to_string(length) + " bytes, " +
                            std::to_string(remaining()) + " left");
        std::string s(reinterpret_cast<const char*>(data_.data() + pos_), length);
        pos_ += length;
        return s;
    }

    // Does no bounds check of its own: the caller must already know that n bytes remain, as
    // readArray does through its element count test.
    std::vector<std::uint8_t> bytes(std::size_t n) {
        std::vector<std::uint8_t> out(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                      data_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return out;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

// Relies on primitiveSize giving 0 for codes that have no fixed size, unknown ones included.
// Passing this test also guarantees a non-zero divisor in readArray.
bool isStoredPrimitive(std::uint8_t t) { return primitiveSize(static_cast<PrimitiveType>(t)) != 0; }

// What a system-class member declares: "System.Boolean[,]" is a rank-2 Boolean array.
struct ArrayTypeName {
    PrimitiveType elementType;
    std::int32_t rank;
};

// Splits the name at the first '[', matches the part before it against the known primitive names,
// then counts commas. `out` may be partly filled when the result is false, so it is only
// meaningful on true.
bool parseArrayTypeName(const std::string& name, ArrayTypeName& out) {
    const std::size_t open = name.find('[');
    // Finding '[' first proves the name is not empty, which back() requires.
    if (open == std::string::npos || name.back() != ']') return false;
    const std::string element = name.substr(0, open);
    bool found = false;
    for (std::uint8_t t = 1; t <= 18; ++t) {
        // The size test comes first because primitiveTypeName returns an empty string for
        // unsupported codes, and a bare "[]" would otherwise match one of them.
        if (isStoredPrimitive(t) && primitiveTypeName(static_cast<PrimitiveType>(t)) == element) {
            out.elementType = static_cast<PrimitiveType>(t);
            found = true;
        }
    }
    if (!found) return false;
    std::int32_t rank = 1;
    // Walks only the characters between the brackets. In "System.Boolean[,]" the bracket is at 14
    // and the loop sees just index 15, a comma, giving rank 2; "[]" has nothing to visit and stays
    // at rank 1. Explicit bounds or nested brackets such as "[][]" fail here.
    for (std::size_t i = open + 1; i + 1 < name.size(); ++i) {
        if (name[i] != ',') return false;
        ++rank;
    }
    out.rank = rank;
    return rank <= kMaxRank;
}

// An array member whose BinaryArray has not been seen yet.
struct PendingReference {
    // An index into graph_.members, not a pointer; the list is sized once before any reference is
    // recorded.
    std::size_t member;
    ArrayTypeName declared;
    // Where the reference record starts, kept so that a reference still unresolved at the end can
    // be reported at its source.
    std::size_t offset;
};

// Holds the state of one parse. It is good for a single read(), which moves the graph out at the
// end.
class GraphReader {
public:
    explicit GraphReader(std::span<const std::uint8_t> bytes) : in_(bytes) {}

    ClassGraph read() {
        readHeader();
        for (;;) {
            // Remembered before the type byte is consumed so that errors about a record point at
            // its first byte.
            const std::size_t at = in_.offset();
            const std::uint8_t type = in_.u8("record type");
            switch (static_cast<RecordType>(type)) {
                case RecordType::BinaryLibrary: readLibrary(at); break;
                case RecordType::ClassWithMembersAndTypes: readClass(at); break;
                case RecordType::BinaryArray: readArray(at); break;
                case RecordType::MessageEnd: return finish();
                default: in_.fail(at, "unsupported record type " + std::to_string(type));
            }
        }
    }

private:
    void readHeader() {
        const std::uint8_t type = in_.u8("serialization header");
        if (type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            in_.fail(0, "expected the serialization header (record type 0), found record type " + std::to_string(type));
        rootId_ = in_.i32("root id");
        // The header id is consumed to keep the position right, but its value is not checked.
        in_.i32("header id");
        const std::size_t versionAt = in_.offset();
        const std::int32_t major = in_.i32("major version");
        const std::int32_t minor = in_.i32("minor version");
        if (major != 1 || minor != 0)
            in_.fail(versionAt, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }

    void claimId(std::int32_t id, std::size_t at) {
        // Libraries, the class, strings and arrays share one set of ids, so a string cannot reuse
        // a library's number either.
        if (!ids_.insert(id).second) in_.fail(at, "object id " + std::to_string(id) + " is used twice");
    }

    void readLibrary(std::size_t at) {
        if (libraries_.size() >= kMaxLibraries) in_.fail(at, "too many library records");
        const std::int32_t id = in_.i32("library id");
        claimId(id, at);
        libraries_[id] = in_.string("library name");
    }

    void readClass(std::size_t at) {
        if (haveClass_) in_.fail(at, "a second class record; only one object graph is supported");
        // Set before the body is parsed; from here on any further class record is refused.
        haveClass_ = true;
        const std::int32_t id = in_.i32("object id");
        if (id != rootId_)
            in_.fail(at, "class object id " + std::to_string(id) + " is not the root id " + std::to_string(rootId_));
        claimId(id, at);
        graph_.className = in_.string("class name");

        const std::size_t countAt = in_.offset();
        const std::int32_t count = in_.i32("member count");
        // Each member takes at least a name prefix, a type byte and one value byte.
        if (count < 0 || count > kMaxMembers || static_cast<std::size_t>(count) * 3 > in_.remaining())
            in_.fail(countAt, "member count " + std::to_string(count) + " is impossible with " +
                                  std::to_string(in_.remaining()) + " bytes left");
        graph_.members.resize(static_cast<std::size_t>(count));
        // The layout is by column, not by member: all names, then all type bytes, then all extra
        // type info, then the library id, then all values. Merging these loops would read the
        // wrong bytes.
        for (Member& m : graph_.members) m.name = in_.string("member name");

        std::vector<BinaryType> types(graph_.members.size());
        for (std::size_t i = 0; i < types.size(); ++i) {
            const std::size_t typeAt = in_.offset();
            const std::uint8_t t = in_.u8("member binary type");
            types[i] = static_cast<BinaryType>(t);
            if (types[i] != BinaryType::Primitive && types[i] != BinaryType::String &&
                types[i] != BinaryType::SystemClass)
                in_.fail(typeAt, "member " + quoted(graph_.members[i].name) + ": unsupported binary type " +
                                     std::to_string(t));
        }

        // Parallel to the members, but only the entries of array members are filled in and used.
        std::vector<ArrayTypeName> arrayTypes(graph_.members.size());
        for (std::size_t i = 0; i < types.size(); ++i) {
            Member& m = graph_.members[i];
            const std::size_t infoAt = in_.offset();
            if (types[i] == BinaryType::Primitive) {
                const std::uint8_t p = in_.u8("member primitive type");
                if (!isStoredPrimitive(p))
                    in_.fail(infoAt, "member " + quoted(m.name) + ": unsupported primitive type " + std::to_string(p));
                m.kind = Member::Kind::Primitive;
                m.primitive.type = static_cast<PrimitiveType>(p);
            } else if (types[i] == BinaryType::String) {
                // Strings have no extra type info, so nothing is read for them.
                m.kind = Member::Kind::String;
            } else {
                const std::string typeName = in_.string("member class name");
                if (!parseArrayTypeName(typeName, arrayTypes[i]))
                    in_.fail(infoAt, "member " + quoted(m.name) + ": unsupported system class " + quoted(typeName));
                m.kind = Member::Kind::Array;
            }
        }

        const std::size_t libraryAt = in_.offset();
        const std::int32_t library = in_.i32("library id");
        const auto lib = libraries_.find(library);
        if (lib == libraries_.end())
            in_.fail(libraryAt, "class refers to library " + std::to_string(library) + ", which is not defined before it");
        graph_.libraryName = lib->second;

        // Runs last because each value's size and form depend on the kind and type collected
        // above.
        for (std::size_t i = 0; i < graph_.members.size(); ++i) readValue(i, arrayTypes[i]);
    }

    void readValue(std::size_t index, const ArrayTypeName& arrayType) {
        Member& m = graph_.members[index];
        const std::size_t at = in_.offset();
        switch (m.kind) {
            case Member::Kind::Primitive: {
                m.primitive.bits = in_.le(primitiveSize(m.primitive.type), "member value");
                // Only 0 and 1 are accepted, so a Boolean in the graph has one representation for
                // each value.
                if (m.primitive.type == PrimitiveType::Boolean && m.primitive.bits > 1)
                    in_.fail(at, "member " + quoted(m.name) + ": Boolean byte " + std::to_string(m.primitive.bits));
                break;
            }
            case Member::Kind::String: {
                const std::uint8_t rec = in_.u8("string record");
                // Leaves m.text without a value, which keeps a null string distinct from an empty
                // one.
                if (rec == static_cast<std::uint8_t>(RecordType::ObjectNull)) break;
                if (rec != static_cast<std::uint8_t>(RecordType::BinaryObjectString))
                    in_.fail(at, "member " + quoted(m.name) + ": expected a string or null record, found record type " +
                                     std::to_string(rec));
                // Only checks ids already claimed. If a string takes an id that an earlier array
                // member is waiting for, the clash shows up when that array's record tries to
                // claim it.
                claimId(in_.i32("string object id"), at);
                m.text = in_.string("string value");
                break;
            }
            case Member::Kind::Array: {
                const std::uint8_t rec = in_.u8("array reference");
                if (rec == static_cast<std::uint8_t>(RecordType::ObjectNull)) break;
                if (rec != static_cast<std::uint8_t>(RecordType::MemberReference))
                    in_.fail(at, "member " + quoted(m.name) + ": expected a member reference or null record, found record type " +
                                     std::to_string(rec));
                const std::int32_t ref = in_.i32("referenced object id");
                // Both sets are needed: ids_ holds objects already read, pending_ those only
                // promised. Since each array has a single owner, readArray can move its data into
                // the member instead of copying it.
                if (ids_.count(ref) || pending_.count(ref))
                    in_.fail(at, "member " + quoted(m.name) + ": object " + std::to_string(ref) +
                                     " is already taken; each array may be referenced once");
                pending_[ref] = PendingReference{index, arrayType, at};
                break;
            }
        }
    }

    void readArray(std::size_t at) {
        const std::int32_t id = in_.i32("array object id");
        const auto reference = pending_.find(id);
        // An array nobody asked for is refused before its contents are looked at. It also means an
        // array record ahead of the class fails here, as nothing is pending yet.
        if (reference == pending_.end())
            in_.fail(at, "array object " + std::to_string(id) + " is not referenced by any member before it");
        claimId(id, at);

        const std::size_t typeAt = in_.offset();
        const std::uint8_t arrayType = in_.u8("array type");
        if (arrayType != static_cast<std::uint8_t>(BinaryArrayType::Single) &&
            arrayType != static_cast<std::uint8_t>(BinaryArrayType::Rectangular))
            in_.fail(typeAt, "unsupported array type " + std::to_string(arrayType));

        const std::size_t rankAt = in_.offset();
        const std::int32_t rank = in_.i32("array rank");
        // Each dimension is followed by a 4-byte length, so a rank that needs more bytes than are
        // left is rejected before the loop.
        if (rank < 1 || rank > kMaxRank || static_cast<std::size_t>(rank) * 4 > in_.remaining())
            in_.fail(rankAt, "impossible array rank " + std::to_string(rank));
        if (arrayType == static_cast<std::uint8_t>(BinaryArrayType::Single) && rank != 1)
            in_.fail(rankAt, "a single-dimension array of rank " + std::to_string(rank));

        PrimitiveArray array;
        // Kept per dimension so that an oversized array is reported at the length that pushed it
        // over.
        std::vector<std::size_t> lengthOffsets;
        for (std::int32_t d = 0; d < rank; ++d) {
            lengthOffsets.push_back(in_.offset());
            const std::int32_t len = in_.i32("array length");
            if (len < 0) in_.fail(lengthOffsets.back(), "negative array length " + std::to_string(len));
            array.lengths.push_back(len);
        }

        const std::size_t elementAt = in_.offset();
        const std::uint8_t binaryType = in_.u8("array element binary type");
        if (binaryType != static_cast<std::uint8_t>(BinaryType::Primitive))
            in_.fail(elementAt, "unsupported array element binary type " + std::to_string(binaryType));
        const std::uint8_t primitive = in_.u8("array element primitive type");
        if (!isStoredPrimitive(primitive))
            in_.fail(elementAt + 1, "unsupported array element primitive type " + std::to_string(primitive));
        array.elementType = static_cast<PrimitiveType>(primitive);

        // Element count against the bytes left, one dimension at a time, so the product can
        // neither overflow nor ask for more memory than the input holds.
        const std::size_t size = primitiveSize(array.elementType);
        std::size_t count = 1;
        for (std::size_t d = 0; d < array.lengths.size(); ++d) {
            count *= static_cast<std::size_t>(array.lengths[d]);
            // With 100 bytes left and 4-byte elements the limit is 25. Lengths 5 and 6 pass at 5,
            // then fail at 30, and the error points at the second length.
            if (count > in_.remaining() / size)
                in_.fail(lengthOffsets[d], "array of " + std::to_string(array.lengths[d]) +
                                               " along dimension " + std::to_string(d) + " cannot fit in the " +
                                               std::to_string(in_.remaining()) + " bytes left");
        }
        const std::size_t dataAt = in_.offset();
        array.elements = in_.bytes(count * size);
        if (array.elementType == PrimitiveType::Boolean) {
            // Elements are one byte each here, so the index is also the byte distance from dataAt.
            for (std::size_t i = 0; i < array.elements.size(); ++i)
                if (array.elements[i] > 1)
                    in_.fail(dataAt + i, "Boolean element byte " + std::to_string(array.elements[i]));
        }

        const PendingReference& ref = reference->second;
        Member& member = graph_.members[ref.member];
        // The class has already declared a type for this member and the record must agree with it.
        // Only the rank counts, so a Rectangular record of rank 1 satisfies "System.Boolean[]".
        if (array.elementType != ref.declared.elementType || static_cast<std::int32_t>(array.lengths.size()) != ref.declared.rank)
        {
            // Built only to get the declared name from typeName(), which looks at how many lengths
            // there are and not at their values.
            PrimitiveArray declared;
            declared.elementType = ref.declared.elementType;
            declared.lengths.resize(static_cast<std::size_t>(ref.declared.rank));
            in_.fail(at, "member " + quoted(member.name) + " declares " + declared.typeName() + " but object " +
                             std::to_string(id) + " is " + array.typeName());
        }
        member.array = std::move(array);
        // Must follow the last use of `ref`, which refers into the erased entry. What stays in
        // pending_ is exactly what finish() reports as unresolved.
        pending_.erase(reference);
    }

    ClassGraph finish() {
        const std::size_t end = in_.offset();
        if (in_.remaining() != 0)
            in_.fail(end, std::to_string(in_.remaining()) + " trailing bytes after the message end");
        if (!haveClass_) in_.fail(end, "the stream holds no class record");
        if (!pending_.empty()) {
            const auto& [id, ref] = *pending_.begin();
            in_.fail(ref.offset, "member " + quoted(graph_.members[ref.member].name) + " references object " +
                                     std::to_string(id) + ", which the stream does not hold");
        }
        // graph_ is a member, so without the explicit move the return would copy the whole graph.
        return std::move(graph_);
    }

    Cursor in_;
    std::int32_t rootId_ = 0;
    bool haveClass_ = false;
    ClassGraph graph_;
    // Ids of records already met; ids that have only been referenced are in pending_.
    std::set<std::int32_t> ids_;
    std::map<std::int32_t, std::string> libraries_;
    std::map<std::int32_t, PendingReference> pending_;
};

}  // namespace

ReadResult readGraph(std::span<const std::uint8_t> bytes) {
    ReadResult result;
    try {
        result.graph = GraphReader(bytes).read();
    } catch (const Malformed& e) {
        result.graph = {};
        result.errorOffset = e.offset;
        result.error = "offset " + std::to_string(e.offset) + ": " + e.what;
    } catch (const std::bad_alloc&) {
        // Running out of memory has no meaningful position, so errorOffset stays 0 and the message
        // carries no offset.
        result.graph = {};
        result.error = "out of memory";
    }
    return result;
}

}  // namespace slime::nrbf
