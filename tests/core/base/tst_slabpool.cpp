/*
 * Tests SlabPool, which hands out objects of one fixed size from larger slabs. The tests fill
 * several slabs and check the addresses, the contents and the two counters, liveObjects and
 * slabCount. Each allocated object goes back to the pool that made it before that pool is
 * destroyed, and the last test does this from four threads on one pool.
 */
#include "core/base/slabpool.h"

#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

using qm::SlabPool;

class TestSlabPool : public QObject {
    Q_OBJECT
private slots:
    void objectsAreSeparateAndAligned();
    void emptySlabsAreGivenBack();
    void freedSlotsAreReused();
    void sizesOutOfRange();
    void severalThreads();
};

namespace {

constexpr std::size_t OBJECT = 88; // a table cell

std::uintptr_t address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

} // namespace

void TestSlabPool::objectsAreSeparateAndAligned()
{
    SlabPool pool(OBJECT);
    // Enough objects for several slabs.
    const std::size_t n = 3 * SlabPool::SLAB_BYTES / OBJECT;
    std::vector<unsigned char*> objects;
    for (std::size_t i = 0; i < n; ++i) {
        auto* p = static_cast<unsigned char*>(pool.allocate());
        // The remainder by 251 fits in a byte and differs between neighbours: object 300 is filled
        // with 49, object 301 with 50. An overlap would spoil one of the patterns.
        std::memset(p, int(i % 251), OBJECT);
        objects.push_back(p);
    }
    QCOMPARE(pool.liveObjects(), n);
    QVERIFY(pool.slabCount() >= 3);
    // 88 is no multiple of 16, the usual value of this alignment on 64-bit systems, so slots
    // packed at 88 bytes would fail for every second object.
    for (const unsigned char* p : objects)
        QCOMPARE(address(p) % alignof(std::max_align_t), std::uintptr_t(0));
    // No object overlaps another, and each kept what was written into it.
    std::vector<std::uintptr_t> sorted;
    for (const unsigned char* p : objects)
        sorted.push_back(address(p));
    // Once sorted, only neighbours need comparing to rule out any overlap.
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        QVERIFY(sorted[i] - sorted[i - 1] >= OBJECT);
    for (std::size_t i = 0; i < n; ++i)
        QVERIFY(std::all_of(objects[i], objects[i] + OBJECT, [&](unsigned char c) { return c == i % 251; }));
    for (unsigned char* p : objects)
        pool.deallocate(p);
    QCOMPARE(pool.liveObjects(), std::size_t(0));
}

void TestSlabPool::emptySlabsAreGivenBack()
{
    SlabPool pool(OBJECT);
    // A slab holds at most SLAB_BYTES / OBJECT objects, so this many need at least four slabs.
    const std::size_t n = 4 * SlabPool::SLAB_BYTES / OBJECT;
    std::vector<void*> objects;
    for (std::size_t i = 0; i < n; ++i)
        objects.push_back(pool.allocate());
    const std::size_t slabs = pool.slabCount();
    QVERIFY(slabs >= 4);
    // Freed in another order than made.
    for (std::size_t i = 0; i < n; i += 2)
        pool.deallocate(objects[i]);
    // The first pass leaves half of the objects alive across the slabs; this one empties them.
    for (std::size_t i = 1; i < n; i += 2)
        pool.deallocate(objects[i]);
    // One empty slab is kept for the next fill.
    QCOMPARE(pool.slabCount(), std::size_t(1));
    // Freeing null must change nothing: counted as an object, it would take the unsigned counter
    // below zero.
    pool.deallocate(nullptr);
    QCOMPARE(pool.liveObjects(), std::size_t(0));
}

void TestSlabPool::freedSlotsAreReused()
{
    SlabPool pool(OBJECT);
    std::vector<void*> objects;
    for (int i = 0; i < 1000; ++i)
        objects.push_back(pool.allocate());
    void* freed = objects[500];
    pool.deallocate(freed);
    // The slot freed last is handed out first. As the address is the same, objects[500] stays
    // valid and is freed once at the end.
    QCOMPARE(pool.allocate(), freed);
    // A full slab that gets a slot back takes new objects again.
    const std::size_t perSlab = SlabPool::SLAB_BYTES / OBJECT;
    // Goes past one slab, so the first, which holds objects[1], is full when that slot is freed.
    while (objects.size() < perSlab + 10)
        objects.push_back(pool.allocate());
    pool.deallocate(objects[1]);
    QCOMPARE(pool.allocate(), objects[1]);
    QCOMPARE(pool.slabCount(), std::size_t(2));
    for (void* p : objects)
        pool.deallocate(p);
}

void TestSlabPool::sizesOutOfRange()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SlabPool(0));
    // One byte above the largest size allowed; 65536 itself must work, as shown next.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SlabPool(65537));
    SlabPool large(65536);
    void* p = large.allocate();
    std::memset(p, 1, 65536);
    large.deallocate(p);
}

void TestSlabPool::severalThreads()
{
    SlabPool pool(OBJECT);
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 20000;
    std::vector<std::thread> threads;
    // One counter for each thread, so the threads never write to the same element and need no
    // lock.
    std::vector<int> errors(THREADS, 0);
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            std::vector<unsigned char*> mine;
            for (int i = 0; i < ROUNDS; ++i) {
                auto* p = static_cast<unsigned char*>(pool.allocate());
                // The fill value names the owner, 1 to 4, so a slot given to two threads at once
                // shows a foreign byte.
                std::memset(p, t + 1, OBJECT);
                mine.push_back(p);
                // Holds for 6666 of the 20000 rounds, so each thread keeps 13334 objects for the
                // loop after this one.
                if (i % 3 == 2) { // give some back while the others work
                    unsigned char* q = mine[mine.size() / 2];
                    mine.erase(mine.begin() + std::ptrdiff_t(mine.size() / 2));
                    // The content is checked before the slot is freed, since another thread may
                    // get it and write to it right afterwards.
                    if (!std::all_of(q, q + OBJECT, [&](unsigned char c) { return c == t + 1; }))
                        ++errors[std::size_t(t)];
                    pool.deallocate(q);
                }
            }
            for (unsigned char* p : mine) {
                if (!std::all_of(p, p + OBJECT, [&](unsigned char c) { return c == t + 1; }))
                    ++errors[std::size_t(t)];
                pool.deallocate(p);
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    // Read only after every join, when no thread can still change the counters.
    QCOMPARE(errors, std::vector<int>(THREADS, 0));
    QCOMPARE(pool.liveObjects(), std::size_t(0));
}

QTEST_GUILESS_MAIN(TestSlabPool)
#include "tst_slabpool.moc"
