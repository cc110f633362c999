#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "input/block_source.h"

// The whole content of an input whose length is not known before it is read
// (a compressed file), held in memory so that the sequence text can be
// allocated once at its final size. The content lies in large chunks, each
// taken from and given back to the system on its own: while the content is
// moved on, chunk by chunk, the memory of each chunk is released as soon as
// it has been used, so a letter is held twice only within one chunk.
class InputSpool {
public:
    InputSpool() = default;
    ~InputSpool();
    InputSpool(const InputSpool&) = delete;
    InputSpool& operator=(const InputSpool&) = delete;

    // Reads `source` to its end. False on a read error (the spool is then
    // empty). Throws std::bad_alloc when memory runs out or the content
    // grows beyond `limitBytes`.
    bool fill(BlockSource& source, std::uint64_t limitBytes);

    // Bytes held.
    std::uint64_t size() const { return size_; }

    // Hands the content to `take(const char* data, std::size_t size)` in
    // order, one chunk at a time, releasing each chunk once it was taken;
    // stops early (releasing the rest) when `take` returns false. The spool
    // is empty afterwards.
    template <typename Take>
    void drain(Take&& take) {
        bool wanted = true;
        for (Chunk& chunk : chunks_) {
            if (wanted && chunk.used > 0) wanted = take(static_cast<const char*>(chunk.data), chunk.used);
            release(chunk);
        }
        chunks_.clear();
        size_ = 0;
    }

private:
    struct Chunk {
        char* data = nullptr;
        std::size_t used = 0;
    };

    static void release(Chunk& chunk);
    void clear();

    std::vector<Chunk> chunks_;
    std::uint64_t size_ = 0;
};

// The machine's physical memory in bytes: no spool can usefully grow beyond it.
std::uint64_t physicalMemoryBytes();
