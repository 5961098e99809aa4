#pragma once
// Memory for very many small objects of one size, such as the cells of a
// table holding a large file: they come from 2 MiB slabs instead of one heap
// allocation each. A slab is aligned to its size, asks the kernel for huge
// pages and is filled in advance, so a million cells cost a few dozen page
// faults instead of tens of thousands. A slab whose objects are all freed is
// given back (one empty slab is kept for the next fill).
//
// Safe to use from several threads; meant for objects that are made and
// destroyed in bulk.

#include <atomic>
#include <cstddef>

namespace qm {

class SlabPool {
public:
    static constexpr std::size_t SLAB_BYTES = std::size_t(2) << 20;

    // Objects of at most `objectBytes` bytes (more than 0, at most 64 KiB).
    explicit SlabPool(std::size_t objectBytes);
    ~SlabPool();
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;

    // Memory for one object, aligned for any type; throws std::bad_alloc.
    void* allocate();
    // Gives back memory from allocate() of this pool; nullptr is ignored.
    void deallocate(void* p) noexcept;

    // Objects handed out and not given back; slabs held (for tests).
    std::size_t liveObjects() const;
    std::size_t slabCount() const;

private:
    struct Slab;
    Slab* newSlab();
    void unlinkPartial(Slab* slab) noexcept;
    void linkPartial(Slab* slab) noexcept;
    void lock() const noexcept;
    void unlock() const noexcept;

    std::size_t m_slotBytes;
    std::size_t m_firstSlot; // offset of the first slot in a slab
    std::size_t m_slotsPerSlab;
    Slab* m_partial = nullptr; // slabs with a free slot
    Slab* m_spare = nullptr;   // one empty slab kept back
    std::size_t m_live = 0;
    std::size_t m_slabs = 0;
    mutable std::atomic_flag m_busy = ATOMIC_FLAG_INIT;
};

} // namespace qm
