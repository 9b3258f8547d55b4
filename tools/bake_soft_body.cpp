// bake_soft_body: builds the rest shape and the spring sets of a soft-body template once.
//
//   bake_soft_body SOURCE.json BAKED.json
//
// SOURCE gives its spring bodies' outline (the PolygonCollider's "points"), internal vertices
// ("mBaseShape": {"mInternalVertices": [...]}) and settings. BAKED is the same template with each
// spring body's rest shape (outline, internal vertices, triangulation) and edge and internal springs
// stored, as the game loads it; every other component and child is copied as written. Custom
// springs are kept. The baked file's first field names the tool and the source that made it; a
// source that already has one (baking in place) keeps it.
//
// The slime's soft body is baked from tools/slime_outline.json (after changing its outline, internal
// vertices or default spring constants):
//   <build>/tools/bake_soft_body tools/slime_outline.json data/resources/slime_body.json
// The game's slime (data/resources/slime.json, written by hand) places that body and adds the jump
// controller and the mesh, so nothing hand-tuned is lost to a re-bake.
// Built with the engine (tools/tools.cmake).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "physics/soft_body_baker.h"
#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bake_soft_body SOURCE.json BAKED.json\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "bake_soft_body: cannot read '%s'\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    slime::log::setEcho(false);  // warnings of the bake are reported below, once
    std::string baked, error;
    const bool ok = slime::bakeSoftBodyTemplate(text.str(), argv[1], baked, error);
    for (const auto& line : slime::log::history())
        if (line.level != slime::log::Level::Info) std::fprintf(stderr, "bake_soft_body: %s\n", line.text.c_str());
    if (!ok) {
        std::fprintf(stderr, "bake_soft_body: %s\n", error.c_str());
        return 1;
    }
    if (baked.rfind("{\n \"generatedBy\"", 0) != 0 && baked.rfind("{\n", 0) == 0) {
        const std::string by = "tools/bake_soft_body from " + std::string(argv[1]) + "; do not edit by hand";
        baked.insert(2, " \"generatedBy\": " + nlohmann::json(by).dump() + ",\n");
    }
    // Whole or not at all: the baked file may be the source itself.
    const slime::AtomicWriteResult written = slime::writeFileAtomically(
        argv[2], std::span(reinterpret_cast<const std::uint8_t*>(baked.data()), baked.size()));
    if (!written.ok()) {
        std::fprintf(stderr, "bake_soft_body: cannot write '%s': %s\n", argv[2], written.error.c_str());
        return 1;
    }
    return 0;
}
