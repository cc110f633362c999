// Checks of the synthetic genome and its files: run by ctest in this folder's
// build. Sizes and shares are checked with generous bounds; nothing is timed.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "genome_files.h"
#include "genome_model.h"

namespace {

// Tallies shared by every check; main prints them and turns `failed` into the exit code.
int passed = 0;
int failed = 0;

void check(bool condition, const std::string& what) {
    if (condition) {
        ++passed;
    } else {
        ++failed;
        std::cout << "FAILED: " << what << "\n";
    }
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts the 1000-letter windows (stepping by 1000) in which, for some
// distance d in [low, high], at least half the letters equal the letter d
// places further on: the windows inside tandem arrays of such a period.
std::vector<bool> periodicWindows(const std::string& letters, std::size_t low, std::size_t high) {
    constexpr std::size_t kWindow = 1000;
    std::vector<bool> windows;
    // The bound keeps `i + d` inside the string for every d up to `high`, so trailing letters
    // shorter than a window plus `high` are not examined.
    for (std::size_t start = 0; start + kWindow + high <= letters.size(); start += kWindow) {
        bool periodic = false;
        for (std::size_t d = low; d <= high && !periodic; ++d) {
            std::size_t same = 0;
            for (std::size_t i = start; i < start + kWindow; ++i) {
                // Pairs of N are not counted, so a long gap of N does not pass as a periodic
                // stretch.
                same += letters[i] == letters[i + d] && letters[i] != 'N';
            }
            periodic = same >= kWindow / 2;  // unrelated letters agree about a quarter of the time
        }
        windows.push_back(periodic);
    }
    return windows;
}

void checkDeterminismAndLength() {
    const std::string first = makeGenome({2000000, 7});
    // Both calls build separate RandomSource streams, so equality shows that nothing outside the
    // seed affects the result.
    check(first == makeGenome({2000000, 7}), "the same seed and length give the same genome");
    check(first != makeGenome({2000000, 8}), "another seed gives another genome");
    // Lengths 1 and 99 give an end gap of length/100 = 0, and 100 gives a gap of 1, so the edge
    // where the N ends vanish is covered.
    for (const std::uint64_t length : {1ull, 99ull, 100ull, 1000ull, 123457ull, 2000000ull}) {
        check(makeGenome({length, 3}).size() == length, "length " + std::to_string(length) + " is exact");
    }
}

void checkComposition() {
    GenomeComposition composition;
    const std::string letters = makeGenome({2000000, 11}, &composition);
    const LetterCounts counts = countLetters(letters);
    const std::uint64_t strong = counts.strong, weak = counts.weak, unknown = counts.unknown;
    const std::uint64_t lower = counts.lower, other = counts.other;
    const double gc = static_cast<double>(strong) / static_cast<double>(strong + weak);
    check(other == 0, "only A, C, G, T, N and their lower-case forms (except n)");
    check(gc > 0.37 && gc < 0.43, "about 40% GC, got " + std::to_string(gc));
    // The two end gaps alone give 20000 N at this length (2000000/100, capped at 10000, twice), so
    // the lower bound needs N runs placed inside the genome as well.
    check(unknown > 20000 && unknown < letters.size() / 20, "N runs present, a small share");
    check(letters.compare(0, 10000, std::string(10000, 'N')) == 0 &&
              letters.compare(letters.size() - 10000, 10000, std::string(10000, 'N')) == 0,
          "starts and ends with a gap");
    check(lower > letters.size() / 1000 && lower < letters.size() / 20, "lower-case stretches, a small share");
    check(composition.microsatellites.count > 200, "many microsatellites");
    check(composition.minisatellites.count > 10, "minisatellites");
    // A length of 2000000 is at least 1000000, so two arrays are planned, one from the monomer and
    // one from the dimer.
    check(composition.satelliteArrays.count == 2, "one array of each satellite family");
    check(composition.interspersed.count > 200, "many interspersed copies");

    // The arrays repeat every ~171 letters (monomer) and ~342 letters
    // (dimer, whose halves differ, so not every ~171).
    const std::vector<bool> near170 = periodicWindows(letters, 160, 180);
    const std::vector<bool> near340 = periodicWindows(letters, 330, 355);
    int monomerWindows = 0, dimerOnlyWindows = 0;
    for (std::size_t i = 0; i < near170.size(); ++i) {
        monomerWindows += near170[i];
        // A monomer array repeating every ~171 letters also matches at ~342, so only windows
        // periodic near 340 but not near 170 are credited to the dimer.
        dimerOnlyWindows += near340[i] && !near170[i];
    }
    check(monomerWindows >= 10, "a satellite array with a unit of about 170 letters");
    check(dimerOnlyWindows >= 10, "a satellite array with a unit of about 340 letters");
}

void checkFiles() {
    // Clearing the folder first keeps files from an earlier run from passing the existence checks
    // below.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "genome_check_files";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string letters;
    for (int i = 0; i < 25; ++i) letters += "ACGTN";
    // 125 + 10 letters, mixing cases and N so the letter file's upper-casing and the FASTA line
    // split are both exercised.
    letters += "acgtNNacgt";  // 135 letters: two full lines and one of 15

    std::string error;
    check(writeFastaFile((folder / "g.fasta").string(), "title", letters, error), "FASTA written");
    std::string expected = ">title\n" + letters.substr(0, 60) + "\n" + letters.substr(60, 60) + "\n" +
                           letters.substr(120) + "\n";
    check(readFile(folder / "g.fasta") == expected, "FASTA: header line, then lines of 60 letters");

    check(writeLetterFile((folder / "g.seq").string(), letters, error), "letter file written");
    std::string upper = letters;
    // These letters are only A, C, G, T, N and a, c, g, t, so subtracting 32 from anything at or
    // above 'a' upper-cases exactly the lower-case ones.
    for (char& letter : upper) letter = static_cast<char>(letter >= 'a' ? letter - 32 : letter);
    check(readFile(folder / "g.seq") == upper, "letter file: the letters upper-cased, no line end");

    // 120 letters end exactly on a line, checking that no extra empty line is added.
    check(writeFastaFile((folder / "h.fasta").string(), "t", letters.substr(0, 120), error) &&
              readFile(folder / "h.fasta") == ">t\n" + letters.substr(0, 60) + "\n" + letters.substr(60, 60) + "\n",
          "FASTA of a multiple of 60 letters: no empty last line");
    check(!std::filesystem::exists(folder / "g.fasta.partial") && !std::filesystem::exists(folder / "g.seq.partial"),
          "no partial file left behind");

    // The subfolder `missing` was never created, so opening the partial file fails and `error`
    // must be filled.
    check(!writeFastaFile((folder / "missing" / "x.fasta").string(), "t", letters, error) && !error.empty(),
          "a file that cannot be created is reported");
    std::filesystem::remove_all(folder);
}

}  // namespace

int main() {
    checkDeterminismAndLength();
    checkComposition();
    checkFiles();
    std::cout << passed << " passed, " << failed << " failed\n";
    // A nonzero exit lets ctest report the run as failed.
    return failed == 0 ? 0 : 1;
}
