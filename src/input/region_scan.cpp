#include "input/region_scan.h"

#include <cstring>

namespace {

// Sixteen bytes at once through the compiler's portable vector types.
using ByteVector = unsigned char __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(ByteVector);

ByteVector loadVector(const unsigned char* bytes) {
    ByteVector vector;
    std::memcpy(&vector, bytes, kLanes);
    return vector;
}

// Whether a byte is dropped: a LF, or a CR whose follower is a LF.
bool isDropped(unsigned char byte, int follower) { return byte == '\n' || (byte == '\r' && follower == '\n'); }

}  // namespace

std::size_t countKeptLineBytes(const char* data, std::size_t size, int next) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    std::size_t dropped = 0;
    std::size_t i = 0;
    // Each lane counts up to 255 dropped bytes before the lanes are summed;
    // a lane also looks at the byte after its own, so the last byte waits
    // for the scalar tail.
    while (i + kLanes < size) {
        ByteVector counts{};
        for (int round = 0; round < 255 && i + kLanes < size; ++round, i += kLanes) {
            const ByteVector here = loadVector(bytes + i);
            const ByteVector after = loadVector(bytes + i + 1);
            const auto dropMask = (here == '\n') | ((here == '\r') & (after == '\n'));
            counts -= __builtin_convertvector(dropMask, ByteVector);  // a true lane is -1: 255
        }
        for (std::size_t lane = 0; lane < kLanes; ++lane) dropped += counts[lane];
    }
    for (; i < size; ++i) dropped += isDropped(bytes[i], i + 1 < size ? bytes[i + 1] : next);
    return size - dropped;
}

std::size_t copyKeptLineBytes(const char* data, std::size_t size, int next, char* out, std::size_t room) {
    std::size_t kept = 0;
    const auto put = [&](const char* piece, std::size_t length) {
        if (kept < room) std::memcpy(out + kept, piece, length < room - kept ? length : room - kept);
        kept += length;
    };
    const char* const end = data + size;
    while (data < end) {
        const auto* lineFeed = static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(end - data)));
        if (lineFeed == nullptr) {
            std::size_t length = static_cast<std::size_t>(end - data);
            if (end[-1] == '\r' && next == '\n') --length;
            put(data, length);
            break;
        }
        std::size_t length = static_cast<std::size_t>(lineFeed - data);
        // A CR before a LF at the very start of the stretch belongs to the one before.
        if (length > 0 && lineFeed[-1] == '\r') --length;
        put(data, length);
        data = lineFeed + 1;
    }
    return kept;
}

template <LetterSet Letters>
std::size_t findFirstNonLetter(const char* data, std::size_t size) {
    const auto& allowed = kSequenceLetter<Letters>;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // Whole chunks first, with a branch-free test per byte.
    std::size_t start = 0;
    for (; start + 64 <= size; start += 64) {
        bool all = true;
        for (std::size_t i = start; i < start + 64; ++i) all &= allowed[bytes[i]];
        if (!all) break;
    }
    while (start < size && allowed[bytes[start]]) ++start;
    return start;
}

template std::size_t findFirstNonLetter<LetterSet::UpperCase>(const char*, std::size_t);
template std::size_t findFirstNonLetter<LetterSet::SoftMasked>(const char*, std::size_t);
