// Measures the repeat search and the repeat map on a generated sequence:
// random letters with tandem repeats planted in them, a few N runs.
//
//   search_bench [letters (default 10000000)] [key length (default 8)]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "detect/find_repeats.h"
#include "repeatmap/repeat_map_histogram.h"

namespace {

std::string generateSequence(std::uint32_t length, std::uint32_t seed) {
    std::mt19937 random(seed);
    const char letters[] = "ACGT";
    std::string text(length, 'A');
    for (char& c : text) c = letters[random() & 3];
    // Every 5000 letters or so a repeat: a unit of 2..60 letters, 5..40 copies,
    // one letter in fifty mutated.
    for (std::uint32_t at = 1000; at + 3000 < length; at += 2000 + random() % 6000) {
        const std::uint32_t unit = 2 + random() % 59;
        const std::uint32_t copies = 5 + random() % 36;
        for (std::uint32_t i = unit; i < unit * copies && at + i < length; ++i) {
            text[at + i] = random() % 50 == 0 ? letters[random() & 3] : text[at + i - unit];
        }
    }
    for (std::uint32_t at = 777777; at + 500 < length; at += 1500000) text.replace(at, 300, 300, 'N');
    return text;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint32_t length = argc > 1 ? static_cast<std::uint32_t>(std::atoll(argv[1])) : 10000000;
    const int keyLength = argc > 2 ? std::atoi(argv[2]) : 8;
    const std::string text = generateSequence(length, 12345);

    SearchSettings settings;
    settings.keyLength = keyLength;
    std::string messages;
    std::uint64_t records = 0;
    std::uint64_t copies = 0;
    // Each part with a fresh search (findRepeatsInPart), then with one
    // search object kept over all parts.
    const auto searchStart = std::chrono::steady_clock::now();
    for (std::uint32_t offset = 0; offset < length; offset += settings.partLength) {
        const std::uint32_t partLetters = std::min(settings.partLength, length - offset);
        const RepeatList repeats = findRepeatsInPart(text.data() + offset, partLetters, offset, settings, messages);
        records += repeats.count();
        for (std::uint32_t i = 0; i < repeats.count(); ++i) copies += repeats.record(i).size();
    }
    const double searchSeconds = seconds(searchStart);

    // The machine may be shared: the best of three rounds of a search that
    // keeps its tables from part to part.
    const auto bestOfThree = [&](RepeatSearch& search) {
        double best = 1e9;
        for (int round = 0; round < 3; ++round) {
            const auto start = std::chrono::steady_clock::now();
            for (std::uint32_t offset = 0; offset < length; offset += settings.partLength) {
                const std::uint32_t partLetters = std::min(settings.partLength, length - offset);
                search.findRepeats(text.data() + offset, partLetters, offset, settings, messages);
            }
            best = std::min(best, seconds(start));
        }
        return best;
    };
    RepeatSearch search;
    const double reusedSeconds = bestOfThree(search);
    // The same with the index keeping the first position of every key, as
    // the search does when it counts the repeat map too.
    RepeatSearch keeping;
    keeping.keepFirstPositions(true);
    const double keepingSeconds = bestOfThree(keeping);

    std::ostringstream console;
    const auto mapStart = std::chrono::steady_clock::now();
    const DistanceHistogram map = computeRepeatMap(text.data(), length, keyLength, console);
    const double mapSeconds = seconds(mapStart);

    std::printf("letters %u, key length %d, parts of %u\n", length, keyLength, settings.partLength);
    std::printf("search: %.3f s, %.1f million letters/s, %llu records, %llu copies\n", searchSeconds,
                length / searchSeconds / 1e6, static_cast<unsigned long long>(records),
                static_cast<unsigned long long>(copies));
    std::printf("search, one object for all parts: %.3f s, %.1f million letters/s\n", reusedSeconds,
                length / reusedSeconds / 1e6);
    std::printf("search, first positions of the keys kept: %.3f s, %.1f million letters/s\n", keepingSeconds,
                length / keepingSeconds / 1e6);
    std::printf("repeat map: %.3f s, %.1f million letters/s, %u distances\n", mapSeconds,
                length / mapSeconds / 1e6, map.size);
    return 0;
}
