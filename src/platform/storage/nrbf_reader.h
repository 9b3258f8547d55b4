#pragma once
// Reads one MS-NRBF class graph, as nrbf_writer.h describes it, from untrusted bytes.
//
// Accepted: a serialization header (version 1.0), binary libraries, exactly one
// ClassWithMembersAndTypes whose object id is the header's root id, members typed as fixed-size
// primitives, strings (inline BinaryObjectString or null) and system-class primitive arrays
// (member reference or null), BinaryArray records of primitives (single or rectangular), and the
// message end, with nothing after it. Anything else is an error.
//
// Any input ends in either a graph or an error saying what is wrong at which byte offset. Every
// length, count and rank is checked against the bytes left before anything is allocated, and each
// array may be referenced once, so the graph never takes more memory than a small multiple of the
// input size.
#include <cstdint>
#include <span>
#include <string>

#include "platform/storage/nrbf_writer.h"

namespace slime::nrbf {

struct ReadResult {
    ClassGraph graph;
    std::string error;        // "offset 42: ..." ; empty on success
    std::size_t errorOffset = 0;
    bool ok() const { return error.empty(); }
};

ReadResult readGraph(std::span<const std::uint8_t> bytes);

}  // namespace slime::nrbf
