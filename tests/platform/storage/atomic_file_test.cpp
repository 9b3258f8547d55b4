#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/storage/atomic_file.h"
#include "stopping_file_system.h"

namespace slime {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "slime-atomic-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::vector<std::uint8_t> read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {})); }

    fs::path dir;
};

TEST_F(AtomicFile, CreatesAndReplacesWholeFiles) {
    const fs::path target = dir / "data.bin";
    const std::vector<std::uint8_t> first(1000, 0xaa), second = {1, 2, 3};
    ASSERT_TRUE(writeFileAtomically(target, first).ok());
    EXPECT_EQ(read(target), first);
    ASSERT_TRUE(writeFileAtomically(target, second).ok());
    EXPECT_EQ(read(target), second);
    EXPECT_EQ(entries(), 1u);  // no temporary left behind
}

// A write that fails half way (the process may not grow a file past 64 bytes) leaves the old
// file as it was and no temporary file.
TEST_F(AtomicFile, FailedWriteKeepsTheOldFile) {
    const fs::path target = dir / "data.bin";
    const std::vector<std::uint8_t> old(32, 7);
    ASSERT_TRUE(writeFileAtomically(target, old).ok());

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const AtomicWriteResult result = writeFileAtomically(target, std::vector<std::uint8_t>(4096, 1));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find("cannot write"), std::string::npos) << result.error;
    EXPECT_EQ(read(target), old);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFile, UnwritablePlacesReportFailure) {
    // The directory does not exist: no temporary file can be made.
    AtomicWriteResult missing = writeFileAtomically(dir / "nowhere" / "data.bin", std::vector<std::uint8_t>{1});
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("temporary"), std::string::npos) << missing.error;

    // The target is a non-empty directory: the rename fails, the temporary file is removed.
    fs::create_directories(dir / "taken" / "inside");
    AtomicWriteResult taken = writeFileAtomically(dir / "taken", std::vector<std::uint8_t>{1});
    EXPECT_FALSE(taken.ok());
    EXPECT_NE(taken.error.find("rename"), std::string::npos) << taken.error;
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
    EXPECT_EQ(entries(), 1u);
}

// Killed at any step, the writer leaves the old file or the whole new one, plus at most its own
// temporary file, which removeStaleTemporaries clears without touching anything else.
TEST_F(AtomicFile, AWriteKilledAtAnyStepLeavesOneWholeFile) {
    const fs::path target = dir / "data.bin";
    const std::vector<std::uint8_t> old(300, 7), fresh(500, 9);
    storage_test::StoppingFileSystem probe;
    ASSERT_TRUE(writeFileAtomically(probe, target, old).ok());
    const std::size_t stepCount = probe.steps.size();
    ASSERT_EQ(stepCount, 6u);  // temp create, write, flush, close, rename, directory flush

    for (int stop = 0; stop < static_cast<int>(stepCount); ++stop) {
        ASSERT_TRUE(writeFileAtomically(target, old).ok());
        std::ofstream(dir / "keep.txt") << "not ours";
        storage_test::StoppingFileSystem killing;
        killing.stopAt = stop;
        EXPECT_THROW(writeFileAtomically(killing, target, fresh), storage_test::Killed) << stop;
        const std::string label = killing.steps.back();

        const std::vector<std::uint8_t> now = read(target);
        EXPECT_TRUE(now == old || now == fresh) << label;
        EXPECT_EQ(now == fresh, stop >= 5) << label;  // the rename is the moment the new file counts

        const StaleTemporaries cleared = removeStaleTemporaries(realFileSystem(), target);
        EXPECT_TRUE(cleared.error.empty()) << label << ": " << cleared.error;
        EXPECT_EQ(cleared.removed, stop >= 1 && stop <= 4 ? 1 : 0) << label;
        EXPECT_EQ(entries(), 2u) << label;  // the file and keep.txt
    }
}

}  // namespace
}  // namespace slime
