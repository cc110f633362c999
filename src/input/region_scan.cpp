#include "input/region_scan.h"

#include <cstring>

namespace {

// Sums in 8-bit lanes over short chunks so that the compiler can use vector
// compares; a chunk never adds more than 255 to a lane.
constexpr std::size_t kChunk = 255;

}  // namespace

std::size_t countKeptLineBytes(const char* data, std::size_t size, int next) {
    if (size == 0) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    std::size_t dropped = 0;
    // A byte is dropped when it is a LF, or a CR whose follower is a LF; the
    // follower of the last byte is `next`.
    const std::size_t paired = size - 1;
    for (std::size_t start = 0; start < paired; start += kChunk) {
        const std::size_t end = start + kChunk < paired ? start + kChunk : paired;
        unsigned char chunkDropped = 0;
        for (std::size_t i = start; i < end; ++i) {
            chunkDropped += static_cast<unsigned char>((bytes[i] == '\n') | ((bytes[i] == '\r') & (bytes[i + 1] == '\n')));
        }
        dropped += chunkDropped;
    }
    const unsigned char last = bytes[size - 1];
    if (last == '\n' || (last == '\r' && next == '\n')) ++dropped;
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
