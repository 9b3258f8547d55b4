// Feeds arbitrary bytes to the save file reader. Besides crashes, leaks and hangs it checks that
// whatever the reader accepts writes back and reads again to the same graph and record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/storage/nrbf_reader.h"
#include "platform/storage/nrbf_writer.h"
#include "progress/save.h"
#include "save_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    slime::fuzz::writeSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const slime::nrbf::ReadResult read = slime::nrbf::readGraph(bytes);
    if (!read.ok()) {
        if (read.errorOffset > size) std::abort();
        return 0;
    }

    const slime::nrbf::WriteResult again = slime::nrbf::writeGraph(read.graph);
    if (!again.ok()) std::abort();
    const slime::nrbf::ReadResult reread = slime::nrbf::readGraph(again.bytes);
    if (!reread.ok() || !(reread.graph == read.graph)) std::abort();

    const slime::SaveReadResult record = slime::saveFromGraph(read.graph);
    if (record.ok()) {
        // Compared as bytes: a NaN version is a valid record but never equal to itself.
        const std::vector<std::uint8_t> written = slime::writeSaveBytes(record.record);
        const slime::SaveReadResult back = slime::readSaveBytes(written);
        if (!back.ok() || slime::writeSaveBytes(back.record) != written) std::abort();
    }
    return 0;
}
