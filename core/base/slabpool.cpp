#include "core/base/slabpool.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <sys/mman.h>
#include <thread>

namespace qm {

// The header at the start of each slab; the slots follow it.
struct SlabPool::Slab {
    Slab* prev = nullptr; // in the list of slabs with a free slot
    Slab* next = nullptr;
    void* freeList = nullptr; // given-back slots, linked through their first bytes
    std::size_t used = 0;     // slots handed out
    std::size_t fresh = 0;    // slots never handed out start here
};

namespace {

constexpr std::size_t ALIGN = alignof(std::max_align_t);

constexpr std::size_t roundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

// A slab-sized region aligned to its size, or nullptr.
void* mapSlab()
{
    const std::size_t bytes = SlabPool::SLAB_BYTES;
    void* raw = mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = roundUp(start, bytes);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (aligned + bytes < start + 2 * bytes)
        munmap(reinterpret_cast<void*>(aligned + bytes), start + 2 * bytes - (aligned + bytes));
    auto* slab = reinterpret_cast<void*>(aligned);
    // Huge pages where the kernel has them, and the pages made present now in
    // one call rather than one fault at a time; both are hints, so a kernel
    // without them just faults the pages in on first use.
    madvise(slab, bytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    madvise(slab, bytes, MADV_POPULATE_WRITE);
#endif
    return slab;
}

} // namespace

SlabPool::SlabPool(std::size_t objectBytes)
    : m_slotBytes(roundUp(objectBytes == 0 ? 1 : objectBytes, ALIGN)),
      m_firstSlot(roundUp(sizeof(Slab), ALIGN)),
      m_slotsPerSlab((SLAB_BYTES - m_firstSlot) / m_slotBytes)
{
    if (objectBytes == 0 || objectBytes > 65536)
        throw std::invalid_argument("SlabPool: object size out of range");
}

SlabPool::~SlabPool()
{
    // Objects still alive keep their slabs (a pool outliving its objects is
    // the normal case for a static pool, so this frees only what is empty).
    if (m_spare)
        munmap(m_spare, SLAB_BYTES);
    for (Slab* s = m_partial; s;) {
        Slab* next = s->next;
        if (s->used == 0)
            munmap(s, SLAB_BYTES);
        s = next;
    }
}

void SlabPool::lock() const noexcept
{
    while (m_busy.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

void SlabPool::unlock() const noexcept
{
    m_busy.clear(std::memory_order_release);
}

SlabPool::Slab* SlabPool::newSlab()
{
    void* memory = m_spare;
    if (memory) {
        m_spare = nullptr;
    } else {
        memory = mapSlab();
        if (!memory)
            return nullptr;
        ++m_slabs;
    }
    auto* slab = new (memory) Slab;
    linkPartial(slab);
    return slab;
}

void SlabPool::linkPartial(Slab* slab) noexcept
{
    slab->prev = nullptr;
    slab->next = m_partial;
    if (m_partial)
        m_partial->prev = slab;
    m_partial = slab;
}

void SlabPool::unlinkPartial(Slab* slab) noexcept
{
    if (slab->prev)
        slab->prev->next = slab->next;
    else
        m_partial = slab->next;
    if (slab->next)
        slab->next->prev = slab->prev;
    slab->prev = slab->next = nullptr;
}

void* SlabPool::allocate()
{
    lock();
    Slab* slab = m_partial ? m_partial : newSlab();
    if (!slab) {
        unlock();
        throw std::bad_alloc();
    }
    void* p;
    if (slab->freeList) {
        p = slab->freeList;
        slab->freeList = *static_cast<void**>(p);
    } else {
        p = reinterpret_cast<char*>(slab) + m_firstSlot + slab->fresh * m_slotBytes;
        ++slab->fresh;
    }
    ++slab->used;
    ++m_live;
    if (slab->used == m_slotsPerSlab)
        unlinkPartial(slab);
    unlock();
    return p;
}

void SlabPool::deallocate(void* p) noexcept
{
    if (!p)
        return;
    lock();
    auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(p) & ~(SLAB_BYTES - 1));
    const bool wasFull = slab->used == m_slotsPerSlab;
    *static_cast<void**>(p) = slab->freeList;
    slab->freeList = p;
    --slab->used;
    --m_live;
    if (wasFull)
        linkPartial(slab);
    if (slab->used == 0) {
        unlinkPartial(slab);
        if (m_spare) {
            munmap(slab, SLAB_BYTES);
            --m_slabs;
        } else {
            m_spare = slab;
        }
    }
    unlock();
}

std::size_t SlabPool::liveObjects() const
{
    lock();
    const std::size_t n = m_live;
    unlock();
    return n;
}

std::size_t SlabPool::slabCount() const
{
    lock();
    const std::size_t n = m_slabs;
    unlock();
    return n;
}

} // namespace qm
