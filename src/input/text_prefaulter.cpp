#include "input/text_prefaulter.h"

#include <algorithm>
#include <sys/mman.h>
#include <system_error>

TextPrefaulter::TextPrefaulter(char* text, std::uint64_t capacity, unsigned threads, std::uint64_t ahead,
                               std::uint64_t expected)
    : text_(text), capacity_(capacity), ahead_(ahead), expected_(expected) {
    try {
        for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // Fewer threads, or none: the parser takes the rest of its pages.
    }
}

TextPrefaulter::~TextPrefaulter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wanted_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void TextPrefaulter::written(std::uint64_t bytes) {
    {
        std::lock_guard lock(mutex_);
        if (bytes <= written_) return;
        written_ = bytes;
    }
    wanted_.notify_all();
}

void TextPrefaulter::work() {
    // Pages are counted from the text's first large-page boundary on.
    const auto base = reinterpret_cast<std::uintptr_t>(text_);
    const std::uint64_t firstBoundary = ((base + kStep - 1) & ~(kStep - 1)) - base;
    std::unique_lock lock(mutex_);
    for (;;) {
        // As far ahead as the parser got (or is expected to get), up to
        // `ahead_`: a short content costs few pages it never uses.
        const auto limit = [&] {
            return std::min(capacity_, written_ + std::clamp(std::max(written_, expected_), kStep, ahead_));
        };
        wanted_.wait(lock, [&] { return stopping_ || std::max(claimed_, written_) < limit(); });
        if (stopping_) return;
        // What the parser already wrote is present.
        std::uint64_t begin = std::max(claimed_, written_);
        begin = begin < firstBoundary ? begin : firstBoundary + (begin - firstBoundary) / kStep * kStep;
        const std::uint64_t end =
            std::min({capacity_, limit(), begin < firstBoundary ? firstBoundary : begin + kStep});
        if (end <= begin) {
            claimed_ = std::max(claimed_, end);
            continue;
        }
        claimed_ = end;
        lock.unlock();
        const bool made = ::madvise(text_ + begin - (base + begin) % 4096, end - begin + (base + begin) % 4096,
                                    MADV_POPULATE_WRITE) == 0;
        lock.lock();
        // A system that does not make pages present this way: the parser
        // takes them itself.
        if (!made) return;
    }
}
