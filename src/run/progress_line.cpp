/*
 * Builds the one-line progress report: the input name, then parts done, the letter rate and the
 * estimated time left. When the line would be wider than maxColumns, the front of the name is
 * replaced with "...". The helpers give the rate with a unit, the time in hours, minutes or
 * seconds, and the name with its control characters made harmless.
 */
#include "run/progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

std::string letterRate(std::uint64_t lettersPerSecond) {
    if (lettersPerSecond < 10000) return std::to_string(lettersPerSecond);
    static constexpr const char* kUnits[] = {"k", "M", "G", "T"};
    double value = static_cast<double>(lettersPerSecond) / 1000.0;
    std::size_t unit = 0;
    // Moving up a unit at 999.95 rather than 1000 avoids "1000.0 k". For example, 999960 gives
    // 999.96, which becomes 0.99996 and prints as "1.0 M", while 123456 prints as "123.5 k". Above
    // T the value simply grows.
    while (value >= 999.95 && unit + 1 < std::size(kUnits)) {
        value /= 1000.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

std::string duration(std::uint64_t seconds) {
    char text[48];
    // For example, 3725 s gives "1 h 02 min" and 75 s gives "1 min 15 s".
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%llu h %02llu min", static_cast<unsigned long long>(seconds / 3600),
                      static_cast<unsigned long long>(seconds % 3600 / 60));
    } else if (seconds >= 60) {
        std::snprintf(text, sizeof text, "%llu min %02llu s", static_cast<unsigned long long>(seconds / 60),
                      static_cast<unsigned long long>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%llu s", static_cast<unsigned long long>(seconds));
    }
    return text;
}

// The input as it may stand on a terminal: a control character could move
// the cursor or start an escape sequence.
std::string printable(std::string_view input) {
    std::string out(input);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = '?';
    }
    return out;
}

}  // namespace

std::string formatProgressLine(const ProgressFigures& figures, std::size_t maxColumns) {
    std::string tail = ": " + std::to_string(figures.partsDone) + " of " + std::to_string(figures.partCount) +
                       " parts, ";
    // Without letters or time there is no rate, and dividing by zero is avoided.
    if (figures.lettersDone == 0 || figures.elapsedMilliseconds <= 0) {
        tail += "... letters/s, time left unknown";
    } else {
        const auto elapsed = static_cast<std::uint64_t>(figures.elapsedMilliseconds);
        // For example, 5000000 letters in 2000 ms gives 2500000 per second.
        const std::uint64_t rate = figures.lettersDone * 1000 / elapsed;
        const std::uint64_t left =
            figures.letterCount > figures.lettersDone ? figures.letterCount - figures.lettersDone : 0;
        // Seconds left = letters left / (letters done / elapsed), rounded up,
        // in floating point: the product of two letter counts could overflow.
        const double secondsLeft =
            static_cast<double>(left) * static_cast<double>(elapsed) / 1000.0 / static_cast<double>(figures.lettersDone);
        // Continuing the example with 10000000 letters left: 10000000 × 2000 / 1000 / 5000000 = 4
        // s.
        tail += letterRate(rate) + " letters/s, " + duration(static_cast<std::uint64_t>(std::ceil(secondsLeft))) +
                " left";
    }

    std::string name = printable(figures.input);
    constexpr std::string_view kCut = "...";
    // room is how many of the name's last characters fit beside "..." and the tail. With
    // maxColumns 40 and a tail of 30, room is 7. A 20-character name then becomes "..." plus its
    // last 7, which fills exactly 40.
    const std::size_t room = maxColumns > tail.size() + kCut.size() ? maxColumns - tail.size() - kCut.size() : 0;
    // The second test cuts only when the result is shorter. When the tail alone leaves no room,
    // the name becomes just "...".
    if (name.size() + tail.size() > maxColumns && name.size() > room + kCut.size()) {
        name = std::string(kCut) + name.substr(name.size() - room);
    }
    return name + tail;
}
