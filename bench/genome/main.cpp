// synthetic_genome: writes a synthetic genome for benchmarks.
//
//   synthetic_genome OUTPUT_FOLDER [--length N] [--seed S]
//
// writes OUTPUT_FOLDER/genome-N-S.fasta (one header line, 60 letters a line,
// lower-case stretches kept) and OUTPUT_FOLDER/genome-N-S.seq (the same
// letters upper-cased in one run without line ends, since a letter file may
// hold only A, C, G, T and N), and prints what the genome holds.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "genome_files.h"
#include "genome_model.h"

namespace {

constexpr std::uint64_t kLongestSequence = 4294967295u;  // the longest one tandemscan loads

void printUsage() {
    std::cerr << "usage: synthetic_genome OUTPUT_FOLDER [--length N] [--seed S]\n"
                 "  --length N  letters, 1 to 4294967295 (default 100000000)\n"
                 "  --seed S    any number from 0 to 18446744073709551615 (default 1)\n";
}

// from_chars takes no sign or spaces and reports out-of-range values, and the end-pointer test
// rejects trailing text such as "12x".
bool readNumber(std::string_view word, std::uint64_t& value) {
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    return !word.empty() && result.ec == std::errc() && result.ptr == end;
}

struct Arguments {
    std::string folder;
    GenomeSettings settings;
};

// Options may come before or after the folder and a repeated option keeps its last value. Any
// other word starting with '-', or a second folder, is an error.
bool parseArguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--length" || word == "--seed") {
            if (i + 1 >= argc) {
                std::cerr << "synthetic_genome: " << word << " needs a value\n";
                return false;
            }
            std::uint64_t& target = word == "--length" ? arguments.settings.length : arguments.settings.seed;
            // The pre-increment consumes the value word, so the loop resumes after it.
            if (!readNumber(argv[++i], target)) {
                std::cerr << "synthetic_genome: not a number: " << argv[i] << "\n";
                return false;
            }
        } else if (!word.empty() && word[0] != '-' && arguments.folder.empty()) {
            arguments.folder = word;
        } else {
            std::cerr << "synthetic_genome: unexpected argument: " << word << "\n";
            return false;
        }
    }
    if (arguments.folder.empty()) {
        std::cerr << "synthetic_genome: no output folder given\n";
        return false;
    }
    // Checked after all words are read, so the default length of 100000000 passes. Zero is refused
    // because makeGenome needs at least one letter.
    if (arguments.settings.length < 1 || arguments.settings.length > kLongestSequence) {
        std::cerr << "synthetic_genome: --length must be 1 to 4294967295\n";
        return false;
    }
    return true;
}

// Formats a share as a percentage padded to five characters, e.g. 4 of 10 gives "40.00%". A zero
// whole prints 0.00 instead of dividing by zero.
std::string percent(std::uint64_t part, std::uint64_t whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%5.2f%%", whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / whole);
    return text;
}

void printSummary(const std::string& letters, const GenomeComposition& composition) {
    const LetterCounts counts = countLetters(letters);
    const std::uint64_t strong = counts.strong, weak = counts.weak, lower = counts.lower;
    // Letters of any other kind are reported with N, both being neither A, C, G nor T.
    const std::uint64_t unknown = counts.unknown + counts.other;  // not A, C, G or T
    const std::uint64_t total = letters.size();
    std::cout << "letters:          " << total << "\n"
              << "GC of A/C/G/T:    " << percent(strong, strong + weak) << "\n"
              << "N:                " << percent(unknown, total) << "\n"
              << "lower-case:       " << percent(lower, total) << "\n";
    // One line per feature kind: the share of all letters it took, then how many were placed.
    const auto line = [&](const char* name, const FeatureTally& tally) {
        std::cout << name << percent(tally.letters, total) << " in " << tally.count << "\n";
    };
    line("gaps (N runs):    ", composition.gaps);
    line("microsatellites:  ", composition.microsatellites);
    line("minisatellites:   ", composition.minisatellites);
    line("satellite arrays: ", composition.satelliteArrays);
    line("interspersed:     ", composition.interspersed);
}

}  // namespace

// Returns 2 for bad arguments, after the usage text, and 1 when the folder or a file cannot be
// written.
int main(int argc, char** argv) {
    Arguments arguments;
    if (!parseArguments(argc, argv, arguments)) {
        printUsage();
        return 2;
    }
    std::error_code folderError;
    // An existing folder is not an error for create_directories.
    std::filesystem::create_directories(arguments.folder, folderError);
    if (folderError) {
        std::cerr << "synthetic_genome: cannot create " << arguments.folder << ": " << folderError.message() << "\n";
        return 1;
    }

    GenomeComposition composition;
    const std::string letters = makeGenome(arguments.settings, &composition);

    const std::string length = std::to_string(arguments.settings.length);
    const std::string seed = std::to_string(arguments.settings.seed);
    // E.g. length 1000000 and seed 7 give the base name genome-1000000-7 inside the folder.
    const std::string base = (std::filesystem::path(arguments.folder) / ("genome-" + length + "-" + seed)).string();
    const std::string title = "synthetic genome, " + length + " letters, seed " + seed;
    std::string error;
    // The letter file is only attempted once the FASTA file is written; both writers share one
    // error string, so the message printed is the one from the writer that failed.
    if (!writeFastaFile(base + ".fasta", title, letters, error) || !writeLetterFile(base + ".seq", letters, error)) {
        std::cerr << "synthetic_genome: " << error << "\n";
        return 1;
    }
    std::cout << "wrote " << base << ".fasta and " << base << ".seq\n";
    printSummary(letters, composition);
    return 0;
}
