// The mapped text, and its pages taken ahead of its parser: whatever the
// threads do, the text holds exactly what the parser wrote, also where the
// parser catches up with them or writes past where they stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "input/sequence_text.h"
#include "input/text_prefaulter.h"

namespace {

char letterAt(std::uint64_t at) { return "ACGTN"[(at * 7 + at / 5) % 5]; }

TEST(TextPrefaulter, TextHoldsWhatTheParserWrote) {
    constexpr std::uint64_t kCapacity = std::uint64_t{24} << 20;
    const struct {
        const char* name;
        unsigned threads;
        std::uint64_t ahead;
        std::uint64_t step;  // bytes the parser writes at once
        std::uint64_t written;  // bytes it writes in all
        std::uint64_t expected = 0;  // the content's expected size
    } cases[] = {
        {"small steps, far ahead", 2, std::uint64_t{8} << 20, 4099, std::uint64_t{12} << 20},
        {"large steps, hardly ahead", 3, 1, std::uint64_t{3} << 20, kCapacity},
        {"one thread, to the end of the text", 1, std::uint64_t{64} << 20, std::uint64_t{1} << 20, kCapacity},
        {"no thread", 0, std::uint64_t{8} << 20, 65536, std::uint64_t{5} << 20},
        {"expected to fill the text: far ahead from the start", 2, std::uint64_t{8} << 20, std::uint64_t{1} << 20,
         kCapacity, kCapacity},
        {"expected longer than it proves", 2, std::uint64_t{16} << 20, 4099, std::uint64_t{3} << 20, kCapacity},
    };
    for (const auto& c : cases) {
        SequenceText text = allocateText(kCapacity);
        {
            TextPrefaulter prefaulter(text.get(), kCapacity, c.threads, c.ahead, c.expected);
            for (std::uint64_t at = 0; at < c.written;) {
                const std::uint64_t end = std::min(c.written, at + c.step);
                for (; at < end; ++at) text[at] = letterAt(at);
                prefaulter.written(at);
            }
        }
        std::uint64_t wrong = 0;
        for (std::uint64_t at = 0; at < c.written; ++at) wrong += text[at] != letterAt(at);
        EXPECT_EQ(wrong, 0u) << c.name;
        // Pages taken but never written read as zeros.
        if (c.written < kCapacity) {
            EXPECT_EQ(text[c.written], '\0') << c.name;
        }
    }
}

// A mapped text starts on a large-page boundary, so that all of it but its
// last part can be large pages; every byte of it can be written, and a
// fresh one reads as zeros.
TEST(SequenceText, MappedTextsStartOnALargePageBoundary) {
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    for (const std::uint64_t capacity : {std::uint64_t{1} << 20, (std::uint64_t{5} << 20) + 123,
                                         std::uint64_t{16} << 20}) {
        SequenceText text = allocateText(capacity);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(text.get()) % kLargePage, 0u) << capacity;
        EXPECT_EQ(text[0], '\0');
        EXPECT_EQ(text[capacity - 1], '\0');
        text[0] = 'A';
        text[capacity - 1] = 'T';
        EXPECT_EQ(text[0] + text[capacity - 1], 'A' + 'T');
    }
}

}  // namespace
