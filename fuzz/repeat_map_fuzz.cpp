// The repeat map of a whole sequence on arbitrary letters and key lengths,
// checked against a plain model (each key's last position in a hash map),
// and computed once more in chunks of a size the input chooses, which must
// give the same map. The invalid-letter messages name exactly the invalid
// letters by their index in the whole sequence. A soft-masked map is the
// map of the same letters in upper case.
//
// Input: byte 0 the key length (as a signed byte), bytes 1-2 the most keys
// a chunk holds, byte 3 bit 0 raw letters and bit 1 soft-masked, then the
// letters (at most 8192).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "detect/key_coding.h"
#include "repeatmap/repeat_map_histogram.h"
#include "fuzz_letters.h"

using fuzzletters::check;

namespace {

constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kMaxLetters = 8192;

DistanceHistogram modelMap(std::string_view letters, int keyLength) {
    const int k = std::clamp(keyLength, 1, 16);
    const std::uint32_t mask = keycoding::keyMask(k);
    std::unordered_map<std::uint32_t, std::uint32_t> lastPosition;
    std::vector<std::uint32_t> distances;
    std::uint32_t key = 0;
    int run = 0;
    for (std::uint32_t j = 0; j < letters.size(); ++j) {
        const char c = letters[j];
        if (c == 'N') {
            run = 0;
            continue;
        }
        const std::uint32_t code = c == 'C' ? 1 : c == 'G' ? 2 : c == 'T' ? 3 : 0;
        key = (key * 4 + code) & mask;
        if (++run < k) continue;
        const std::uint32_t position = j - static_cast<std::uint32_t>(k) + 1;
        const auto [at, first] = lastPosition.try_emplace(key, position);
        if (!first) {
            distances.push_back(position - at->second);
            at->second = position;
        }
    }
    DistanceHistogram map;
    map.keyLength = k;
    if (lastPosition.empty()) return map;
    const std::uint32_t largest = distances.empty() ? 0 : *std::max_element(distances.begin(), distances.end());
    map.size = largest + 1;
    map.counts.assign(map.size, 0);
    for (const std::uint32_t d : distances) ++map.counts[d];
    map.counts[0] += static_cast<std::uint32_t>(lastPosition.size());  // each key's last occurrence
    return map;
}

bool sameMap(const DistanceHistogram& a, const DistanceHistogram& b) {
    return a.size == b.size && a.keyLength == b.keyLength && a.counts.size() == a.size &&
           std::equal(a.counts.begin(), a.counts.end(), b.counts.begin(), b.counts.begin() + b.size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) return 0;
    const int keyLength = static_cast<std::int8_t>(data[0]);
    const std::uint32_t chunkEntries = 1 + (std::uint32_t{data[1]} | std::uint32_t{data[2]} << 8);
    const bool raw = (data[3] & 1) != 0;
    const bool softMask = (data[3] & 2) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + kHeaderBytes),
                                 std::min(size - kHeaderBytes, kMaxLetters));
    const std::string letters = fuzzletters::lettersOf(bytes, raw);
    // Exactly as large as the sequence, so that a read past it is an ASan report.
    const std::unique_ptr<char[]> text(new char[letters.size()]);
    std::copy(letters.begin(), letters.end(), text.get());
    const auto length = static_cast<std::uint32_t>(letters.size());

    // The model knows upper-case letters only.
    const DistanceHistogram expected = modelMap(softMask ? fuzzletters::unmasked(letters) : letters, keyLength);
    const std::string expectedMessages = fuzzletters::invalidLetterMessages(letters, softMask);

    std::ostringstream console;
    const DistanceHistogram whole = computeRepeatMap(text.get(), length, keyLength, console, softMask);
    check(sameMap(whole, expected));
    check(console.str() == expectedMessages);

    std::ostringstream chunkConsole;
    const DistanceHistogram chunked =
        computeRepeatMapInChunks(text.get(), length, keyLength, chunkConsole, chunkEntries, softMask);
    check(sameMap(chunked, expected));
    check(chunkConsole.str() == expectedMessages);
    return 0;
}
