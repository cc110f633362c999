#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

// An allocator for the search's large working arrays (key tables, their sort
// room, the distance counters). Each worker fills megabytes of fresh memory
// for its first part; in 4 KiB pages that is thousands of page faults per
// worker, which all the workers then take at once. An array of 2 MiB or more
// is therefore placed on 2 MiB boundaries, in whole 2 MiB pages, and the
// system is asked to back it with large pages. Smaller arrays come from the
// ordinary heap. Contents are left uninitialised, as with operator new.
template <typename T>
struct LargePageAllocator {
    using value_type = T;

    LargePageAllocator() noexcept = default;
    template <typename U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    static constexpr std::size_t kLargePage = std::size_t{2} << 20;

    static bool large(std::size_t count) { return count >= kLargePage / sizeof(T); }

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T) - kLargePage) throw std::bad_alloc();
        if (!large(count)) return static_cast<T*>(::operator new(count * sizeof(T)));
        const std::size_t bytes = (count * sizeof(T) + kLargePage - 1) & ~(kLargePage - 1);
        void* memory = std::aligned_alloc(kLargePage, bytes);
        if (memory == nullptr) throw std::bad_alloc();
        ::madvise(memory, bytes, MADV_HUGEPAGE);  // only a hint: without it, ordinary pages
        return static_cast<T*>(memory);
    }

    void deallocate(T* memory, std::size_t count) noexcept {
        if (large(count)) {
            std::free(memory);
        } else {
            ::operator delete(memory);
        }
    }

    template <typename U>
    bool operator==(const LargePageAllocator<U>&) const noexcept {
        return true;
    }
};
