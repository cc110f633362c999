#include "repeatmap/invalid_letters.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/fixed_texts.h"
#include "common/ordered_parts.h"

namespace {

// Letters per block: a block of nothing but invalid letters makes about 11 MB
// of messages.
constexpr std::uint32_t kBlockLetters = std::uint32_t{1} << 18;

// The messages of the letters [begin, end) of `text`. They are counted
// first and the text sized once: grown message by message, a large text
// would take fresh memory at every doubling, which costs more than the
// messages themselves.
std::string blockMessages(const char* text, std::uint32_t begin, std::uint32_t end,
                          const keycoding::CodeTable& codes) {
    std::string messages;
    std::uint32_t invalid = 0;
    for (std::uint32_t i = begin; i < end; ++i) invalid += codes[static_cast<unsigned char>(text[i])] == keycoding::kInvalid;
    if (invalid == 0) return messages;
    constexpr std::size_t kLongestMessage = fixedtext::kInvalidLetter.size() + 10 + fixedtext::kInvalidLetterEnd.size();
    messages.reserve(std::size_t{invalid} * kLongestMessage);
    for (std::uint32_t i = begin; i < end; ++i) {
        if (codes[static_cast<unsigned char>(text[i])] == keycoding::kInvalid)
            keycoding::appendInvalidLetterMessage(messages, i);
    }
    return messages;
}

}  // namespace

void writeInvalidLetterMessages(const char* text, std::uint32_t length, const keycoding::CodeTable& codes,
                                std::ostream& console, unsigned threads) {
    const LetterSpan whole{0, length};
    writeInvalidLetterMessages(text, std::span<const LetterSpan>(&whole, 1), codes, console, threads);
}

void writeInvalidLetterMessages(const char* text, std::span<const LetterSpan> spans,
                                const keycoding::CodeTable& codes, std::ostream& console, unsigned threads) {
    std::vector<LetterSpan> blocks;
    for (const LetterSpan span : spans) {
        for (std::uint64_t begin = span.begin; begin < span.end; begin += kBlockLetters) {
            blocks.push_back({static_cast<std::uint32_t>(begin),
                              static_cast<std::uint32_t>(std::min<std::uint64_t>(begin + kBlockLetters, span.end))});
        }
    }
    threads = std::max(threads, 1u);
    runInPartOrder<std::string>(
        blocks.size(), threads, 2 * threads,
        [&](unsigned, std::uint64_t block) { return blockMessages(text, blocks[block].begin, blocks[block].end, codes); },
        [&](std::uint64_t, std::string& messages) { console << messages; });
}
