#include "input/sequence_text.h"

#include <limits>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

// Every page of the text is written once, in order: large pages spare the
// system most of the page faults of a sequence of millions of letters. Only
// a hint, for the whole pages inside [data, data + size).
void adviseLargePages(char* data, std::size_t size) {
    if (size < kLargePage) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kLargePage - 1);
    if (begin < end) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// `size` bytes mapped from a large-page boundary on (mapped a large page
// longer and cut), so that every whole large page of the text can be one:
// where the system faults small pages in one by one, each costs several
// microseconds (in a virtual machine, far more). MAP_FAILED when refused.
void* mapOnLargePageBoundary(std::size_t size) {
    const std::size_t mapped = size + kLargePage;
    void* const memory = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return memory;
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
    if (aligned > start) ::munmap(memory, aligned - start);
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t pageEnd = (aligned + size + page - 1) / page * page;
    if (start + mapped > pageEnd) ::munmap(reinterpret_cast<void*>(pageEnd), start + mapped - pageEnd);
    return reinterpret_cast<void*>(aligned);
}

// Texts from this size on are mapped.
constexpr std::uint64_t kLeastMappedText = std::uint64_t{1} << 20;

}  // namespace

void TextRelease::operator()(char* text) const noexcept {
    if (text == nullptr) return;
    if (mapped_) {
        ::munmap(text, bytes_);
    } else {
        delete[] text;
    }
}

SequenceText allocateText(std::uint64_t capacity, bool mayFail) {
    // A mapping has at least one byte.
    const std::uint64_t bytes = capacity == 0 ? 1 : capacity;
    if (bytes < kLeastMappedText) {
        const auto size = static_cast<std::size_t>(bytes);
        char* const text = mayFail ? new (std::nothrow) char[size] : new char[size];
        return SequenceText(text, TextRelease(size, false));
    }
    void* memory = MAP_FAILED;
    auto size = static_cast<std::size_t>(bytes);
    if (bytes <= std::numeric_limits<std::size_t>::max() - 2 * kLargePage) {
        // Whole large pages: the last one, part of the text, is a large page
        // too. A text of a megabyte or two (a split's record) otherwise takes
        // hundreds of small pages, one fault each, for its end.
        const std::size_t whole = (size + kLargePage - 1) & ~static_cast<std::size_t>(kLargePage - 1);
        memory = mapOnLargePageBoundary(whole);
        if (memory != MAP_FAILED) size = whole;
    }
    // Under a tight limit on the address space, the large page more may be
    // what cannot be had.
    if (memory == MAP_FAILED && bytes <= std::numeric_limits<std::size_t>::max()) {
        memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    if (memory == MAP_FAILED) {
        if (mayFail) return nullptr;
        throw std::bad_alloc();
    }
    adviseLargePages(static_cast<char*>(memory), size);
    return SequenceText(static_cast<char*>(memory), TextRelease(size, true));
}
