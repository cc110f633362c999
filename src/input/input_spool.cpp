#include "input/input_spool.h"

#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Mapped directly (not from the heap) so that a released chunk's memory is
// returned to the system at once, whatever the allocator would keep.
constexpr std::size_t kChunkSize = std::size_t{64} << 20;

char* mapChunk() {
    void* memory = ::mmap(nullptr, kChunkSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    // Every byte of a chunk is written once: large pages spare the system
    // most of its page faults (a hint; without it the chunk works the same).
    ::madvise(memory, kChunkSize, MADV_HUGEPAGE);
    return static_cast<char*>(memory);
}

}  // namespace

InputSpool::~InputSpool() { clear(); }

void InputSpool::release(Chunk& chunk) {
    if (chunk.data != nullptr) ::munmap(chunk.data, kChunkSize);
    chunk = Chunk{};
}

void InputSpool::clear() {
    for (Chunk& chunk : chunks_) release(chunk);
    chunks_.clear();
    size_ = 0;
}

bool InputSpool::fill(BlockSource& source, std::uint64_t limitBytes) {
    for (;;) {
        if (chunks_.empty() || chunks_.back().used == kChunkSize) {
            chunks_.push_back(Chunk{});
            chunks_.back().data = mapChunk();
        }
        Chunk& chunk = chunks_.back();
        const long long got = source.read(chunk.data + chunk.used, kChunkSize - chunk.used);
        if (got < 0) {
            clear();
            return false;
        }
        if (got == 0) return true;
        chunk.used += static_cast<std::size_t>(got);
        size_ += static_cast<std::uint64_t>(got);
        if (size_ > limitBytes) {
            clear();
            throw std::bad_alloc();
        }
    }
}

std::uint64_t physicalMemoryBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return UINT64_MAX;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}
