// After warm-up, a fixed step of a pile of slimes on colliders takes nothing from the heap: the
// world pools its collisions and keeps its scratch buffers, so a level full of slimes never stalls
// on the allocator. The test binary's operator new counts while a flag is set, and only then.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <new>
#include <string>

#include "physics/collision_scenarios.h"
#include "physics/soft_body_fixture.h"
#include "physics/wobbo_world.h"
#include "platform/physics2d/collider.h"

namespace {
bool gCountAllocations = false;
long gAllocations = 0;
[[gnu::noinline]] void counted() { ++gAllocations; asm volatile(""); }

void* allocate(std::size_t size) {
    if (gCountAllocations) counted();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* allocateAligned(std::size_t size, std::align_val_t align) {
    if (gCountAllocations) counted();
    void* p = nullptr;
    const std::size_t alignment = std::max(std::size_t(align), sizeof(void*));
    if (posix_memalign(&p, alignment, size ? size : 1) == 0) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try { return allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace slime::test {
namespace {

long allocationsDuring(const std::function<void()>& run) {
    gAllocations = 0;
    gCountAllocations = true;
    run();
    gCountAllocations = false;
    return gAllocations;
}

class PileAllocationTest : public SoftBodyTest {
protected:
    // The soft-body part of one fixed step, as the game runs it: the world's step, then each body's
    // contact pipeline for every collider whose bounds meet its outline (what the host reports).
    // The host's own physics step is not the engine's and is left out.
    void softBodyStep() {
        world().update(kStep, world().Iterations);
        for (WobboSpringBody* slime : slimes)
            for (Collider* other : colliders)
                if (other != slime->polyCollider.get() &&
                    world().colliderBounds(*slime->polyCollider).intersects(world().colliderBounds(*other)))
                    slime->onTriggerStay(*other);
    }

    std::vector<WobboSpringBody*> slimes;
    std::vector<Collider*> colliders;
};

TEST_F(PileAllocationTest, PileStepAllocatesNothingAfterWarmUp) {
    std::string error;
    slimes = addSlimePile(*scene, 10, error);
    ASSERT_EQ(slimes.size(), 10u) << error;
    for (const char* name : {"floor", "wall left", "wall right"})
        colliders.push_back(scene->find(name)->getComponent<Collider>());
    for (WobboSpringBody* slime : slimes) colliders.push_back(slime->polyCollider.get());
    steps(100);  // settling: the pool and the scratch buffers grow to what the pile needs
    for (int i = 0; i < 20; ++i) softBodyStep();

    for (int step = 0; step < 5; ++step) {
        EXPECT_EQ(allocationsDuring([&] { softBodyStep(); }), 0) << "step " << step;
        validate();
    }
    size_t collisions = 0;
    for (WobboSpringBody* slime : slimes) collisions += slime->collisions.size();
    EXPECT_GT(collisions, 10u) << "the measured steps did the contact work";
}

// The whole frame too: the host's physics step, its trigger pass and the frame's own loops.
TEST_F(PileAllocationTest, WholeFrameAllocatesNothingAfterWarmUp) {
    std::string error;
    slimes = addSlimePile(*scene, 10, error);
    ASSERT_EQ(slimes.size(), 10u) << error;
    steps(120);
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(allocationsDuring([&] { scene->frame(kStep); }), 0) << "frame " << frame;
    }
    EXPECT_GT(scene->findSystem<PhysicsWorld2D>()->triggerPairCount(), 10u) << "the measured frames had pairs";
}

// The counting is off outside the flag, and counts what it should inside it.
int* volatile gSink = nullptr;  // keeps the compiler from folding a new and its delete away

TEST(AllocationCounter, CountsOnlyWhileTheFlagIsSet) {
    gSink = new int(1);
    delete gSink;
    EXPECT_EQ(gAllocations, 0);
    EXPECT_EQ(allocationsDuring([] {
                  gSink = new int(2);
                  delete gSink;
              }),
              1);
    EXPECT_EQ(allocationsDuring([] {}), 0);
}

}  // namespace
}  // namespace slime::test
