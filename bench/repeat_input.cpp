// Writes a headered sequence file with many planted tandem repeats, for
// measuring how the reports cope with a long list of repeats.
//
//   repeat_input FILE [repeats (default 100000)] [seed (default 7)]
//
// Random letters; every 150 to 350 letters a repeat of 60 to 120 letters
// whose unit (2 to 40 letters) comes from a small library, as microsatellites
// of a genome share their units: the search then finds nearly every one.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: repeat_input FILE [repeats] [seed]\n");
        return 2;
    }
    const std::uint64_t repeats = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 100000;
    std::mt19937 random(argc > 3 ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 7);
    const char letters[] = "ACGT";
    const auto randomLetters = [&](std::size_t count) {
        std::string text(count, 'A');
        for (char& c : text) c = letters[random() & 3];
        return text;
    };

    std::vector<std::string> units;
    for (std::size_t length = 2; length <= 40; ++length) units.push_back(randomLetters(length));

    std::string sequence;
    sequence.reserve(repeats * 350);
    for (std::uint64_t i = 0; i < repeats; ++i) {
        sequence += randomLetters(150 + random() % 201);
        const std::string& unit = units[random() % units.size()];
        const std::size_t span = 60 + random() % 61;
        for (std::size_t at = 0; at < span; ++at) sequence += unit[at % unit.size()];
    }
    sequence += randomLetters(200);

    std::ofstream out(argv[1], std::ios::binary);
    out << ">planted repeats: " << repeats << "\n";
    for (std::size_t at = 0; at < sequence.size(); at += 80) out << sequence.substr(at, 80) << "\n";
    return out ? 0 : 1;
}
